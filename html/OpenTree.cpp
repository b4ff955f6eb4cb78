/*
 * Follows which elements are open as tags are read, marks the ones closed wrongly, pairs opening
 * tags with closing tags and, when m_built is set, records the nodes of a tree. Changes to the
 * stack that take something out end in lowerTo, which keeps m_lowest, m_openChecked and the
 * absorbed list in step with it. An element closed early goes through willAbsorb to
 * m_newlyAbsorbed, then through keepAbsorbed to m_absorbed, where absorb lets its late closing tag
 * use it up without a mark. The serial ties an element to its formatting entry, and stays the same
 * when the element is opened again.
 */
#include "OpenTree.h"

#include <html/ElementTree.h>

#include <algorithm>

namespace Html {

// Looked up once, on the first call. The numbers are filled in by position, so their order here
// has to match the order of the members of KnownIds.
const KnownIds &KnownIds::get()
{
    static const KnownIds known = [] {
        const auto id = Element::indexOf;
        return KnownIds{id("html"), id("head"), id("body"), id("p"), id("li"), id("dd"), id("dt"), id("button"),
                        id("table"), id("td"), id("th"), id("tr"), id("tbody"), id("thead"), id("tfoot"),
                        id("caption"), id("colgroup"), id("select"), id("option"), id("optgroup"), id("form"),
                        id("a"), id("nobr"), id("ruby"), id("rtc"), id("template"), id("frameset"),
                        {id("h1"), id("h2"), id("h3"), id("h4"), id("h5"), id("h6")}};
    }();
    return known;
}

template <typename Text>
OpenTree<Text>::OpenTree(Text text, PageStructure::Marks *tags, Problems *problems)
    : m_text(text), m_tags(tags), m_problems(problems), m_known(KnownIds::get())
{
}

// Takes over what was closed since the last call. Until then absorb does not find these elements,
// so a closing tag cannot use up one that it closed itself.
template <typename Text>
void OpenTree<Text>::keepAbsorbed()
{
    for (Absorbed &absorbed : m_newlyAbsorbed) {
        // m_lowest is the lowest place the stack was changed at, so an entry lasts as long as the
        // elements below that place stay open.
        absorbed.depth = m_lowest;
        m_absorbed.push_back(absorbed);
    }
    m_newlyAbsorbed.clear();
    // Past 32 entries the oldest go, which bounds the search in absorb.
    constexpr size_t mostAbsorbed = 32;
    if (m_absorbed.size() > mostAbsorbed)
        m_absorbed.erase(m_absorbed.begin(), m_absorbed.end() - mostAbsorbed);
}

// Searches from the innermost element out, and gives -1 when the inserted element is closed
// already.
template <typename Text>
int OpenTree<Text>::insertedPlace() const
{
    int i = m_inserted < 0 ? -1 : m_open.size() - 1;
    while (i >= 0 && m_open[i].serial != m_inserted)
        --i;
    return i;
}

// Marks a "/>" on an element that stays open in spite of it. insert does not set m_inserted for a
// void element, where the slash does no harm.
template <typename Text>
void OpenTree<Text>::markSelfClosing(const Tag &tag)
{
    if (m_inserted < 0)
        return;
    reportTag(tag, Problem::SelfClosing);
    if (const int i = insertedPlace(); i >= 0) {
        // The mark on the tag explains the missing closing tag as well, so neither the element nor
        // a copy opened again from its entry gets a second one.
        m_open[i].reported = true;
        if (const int entry = m_formatting.indexOf(m_inserted); entry >= 0)
            m_formatting[entry].reported = true;
    }
}

template <typename Text>
void OpenTree<Text>::removeAt(int i)
{
    // The node has to be ended while m_open[i] is still this element.
    if (m_built)
        buildEnd(m_open[i]);
    m_open.removeAt(i);
    lowerTo(i);
}

// Marks the elements inside i as left open by cause, without closing them. Those before
// m_openChecked were looked at by an earlier call and are passed over; lowerTo brings that place
// down again when the stack changes.
template <typename Text>
void OpenTree<Text>::reportOpenInside(int i, const Tag &cause)
{
    for (int j = std::max(i + 1, m_openChecked); j < m_open.size(); ++j)
        reportUnclosed(m_open[j], cause, false);
    m_openChecked = m_open.size();
}

template <typename Text>
void OpenTree<Text>::reportOpenAtEnd()
{
    for (int i = 0; i < m_open.size(); ++i) {
        const OpenElement &element = m_open[i];
        // An empty tag means that the element was implied, so there is nothing in the page to
        // mark.
        if (element.tag.length == 0 || element.reported)
            continue;
        if (element.ns == Namespace::Html
            && (element.element.endTagOptional() || element.element.kind() == Element::Kind::Plaintext))
            continue;
        report(element.tag, Problem::NotClosedAtEnd, nameOf(element));
    }
    if (m_problems) {
        // An opening tag is often marked long after the tags that follow it, so the list is not in
        // page order until here. Marks with the same start keep the order they were found in.
        std::stable_sort(m_problems->m_list.begin(), m_problems->m_list.end(),
                         [](const Problem &a, const Problem &b) { return a.range.start < b.range.start; });
    }
}

// Passes over implied elements, which have no name in the page; gives an empty text when there are
// no others.
template <typename Text>
Text OpenTree<Text>::innermostName() const
{
    for (int i = m_open.size() - 1; i >= 0; --i) {
        if (m_open[i].tag.length > 0)
            return nameIn(m_open[i].tag);
    }
    return Text();
}

template <typename Text>
OpenElement OpenTree<Text>::openedBy(const Tag &tag)
{
    OpenElement element;
    element.tag = tag.range();
    element.mark = tag.mark;
    element.id = tag.id;
    element.serial = m_nextSerial++;
    return element;
}

// build comes first: it takes the parent from the current element, which must not be the new one
// yet, and sets the node that is then copied onto the stack.
template <typename Text>
void OpenTree<Text>::push(OpenElement &element, Range nameRange, bool copy)
{
    if (m_built)
        build(element, nameRange, copy);
    m_open.push(element);
}

// Returns the place of the new element, or -1 for a void one, which is not left open;
// addFormatting accepts that -1.
template <typename Text>
int OpenTree<Text>::insert(const Tag &tag, bool stray)
{
    OpenElement element = openedBy(tag);
    element.element = tag.element;
    element.stray = stray;
    // One mark a tag: an element whose tag is marked is not marked again as left open.
    element.reported = m_tag && tag.token == m_tag->token && m_tagReported;
    // Content put directly in a table, a table section or a row is marked with the name of the
    // innermost table. Inside a TD the current element is none of these kinds, so nothing is
    // marked.
    if (m_fostering && !m_open.isEmpty()) {
        const OpenElement &current = m_open.current();
        const Element::Kind kind = current.element.kind();
        if (current.ns == Namespace::Html && !current.stray
            && (kind == Element::Kind::Table || kind == Element::Kind::Section || kind == Element::Kind::Tr)) {
            reportTag(tag, Problem::NotInCell, nameAt(m_open.innermost(m_known.table)));
            element.reported = true;
        }
    }
    push(element, Range{tag.token->nameStart, tag.token->nameLength});
    // A void element is still pushed and popped, so that it gets its node in the tree.
    if (tag.element.isVoid()) {
        pop();
        return -1;
    }
    if (m_tag && tag.token == m_tag->token)
        m_inserted = m_open.current().serial;
    return m_open.size() - 1;
}

// Sets the flags that let HTML back in. element.element is left as it is by default, since HTML
// has no rules for these names.
template <typename Text>
int OpenTree<Text>::insertForeign(const Tag &tag, Namespace ns)
{
    OpenElement element = openedBy(tag);
    element.ns = ns;
    const Text name = m_text.sliced(tag.token->nameStart, tag.token->nameLength);
    if (ns == Namespace::Svg) {
        element.htmlIntegration = spells(name, "foreignobject") || spells(name, "desc") || spells(name, "title");
        element.bounds = element.htmlIntegration;
    } else {
        element.textIntegration = spells(name, "mi") || spells(name, "mo") || spells(name, "mn") || spells(name, "ms")
                                  || spells(name, "mtext");
        const bool annotation = spells(name, "annotation-xml");
        element.bounds = element.textIntegration || annotation;
        // annotation-xml ends the default scope whatever its encoding, but HTML is read inside it
        // only for the two encodings named here.
        if (annotation) {
            const std::optional<Text> encoding = TagScanner<Text>::attributeValue(m_text, *tag.token, "encoding");
            element.htmlIntegration =
                encoding && (spells(*encoding, "text/html") || spells(*encoding, "application/xhtml+xml"));
        }
    }
    push(element, Range{tag.token->nameStart, tag.token->nameLength});
    // SVG and MathML close an element with "/>".
    if (tag.token->selfClosing) {
        pop();
        return -1;
    }
    return m_open.size() - 1;
}

// The tag of length 0 is what tells an implied element from a written one: the reports pass over
// it, and nameOf takes its name from element.element instead of the page.
template <typename Text>
void OpenTree<Text>::insertImplied(int id, int at)
{
    OpenElement element;
    element.tag = Range{at, 0};
    element.id = id;
    element.serial = m_nextSerial++;
    element.element = Element::at(id);
    push(element, Range{});
}

// Closes the current element but leaves its formatting entry listed as closed, so that it can be
// opened again. On an empty stack it returns a default element with serial 0.
template <typename Text>
OpenElement OpenTree<Text>::pop()
{
    if (m_open.isEmpty())
        return OpenElement{};
    OpenElement element = m_open.pop();
    if (m_built)
        buildEnd(element);
    if (element.formatting) {
        if (const int entry = m_formatting.indexOf(element.serial); entry >= 0)
            m_formatting[entry].open = false;
    }
    lowerTo(m_open.size());
    return element;
}

// Also takes the formatting entry away, so unlike after pop the element is not opened again.
template <typename Text>
void OpenTree<Text>::closeCurrent()
{
    const OpenElement element = pop();
    if (const int entry = element.formatting ? m_formatting.indexOf(element.serial) : -1; entry >= 0)
        m_formatting.removeAt(entry);
}

// The stack changed from place i on.
template <typename Text>
void OpenTree<Text>::lowerTo(int i)
{
    m_lowest = std::min(m_lowest, i);
    m_openChecked = std::min(m_openChecked, i);
    // Only the end of the list is cleared here; absorb drops deeper entries that stand before a
    // shallower one.
    while (!m_absorbed.empty() && m_absorbed.back().depth > m_open.size())
        m_absorbed.pop_back();
}

// Closes i and what is open inside it, and returns the element that was at i. With a cause, and
// not quietly, the inner ones are marked; i itself is left to the caller to pair. A place outside
// the stack closes nothing.
template <typename Text>
OpenElement OpenTree<Text>::popUntil(int i, const Tag *cause, bool quietly)
{
    if (i < 0 || i >= m_open.size())
        return OpenElement{};
    while (m_open.size() > i + 1) {
        OpenElement closed = pop();
        // reportUnclosed calls willAbsorb itself, so the two branches do not list an element
        // twice.
        if (cause && !quietly)
            reportUnclosed(closed, *cause);
        else
            willAbsorb(closed);
    }
    const OpenElement closed = pop();
    if (quietly)
        willAbsorb(closed);
    return closed;
}

// Pops the elements whose closing tag may be left out (P, LI, OPTION).
template <typename Text>
void OpenTree<Text>::generateImpliedEndTags(int except)
{
    while (!m_open.isEmpty()) {
        const OpenElement &current = m_open.current();
        if (current.ns != Namespace::Html || !current.element.has(Element::ImpliedEnd) || current.id == except)
            return;
        const OpenElement closed = pop();
        // An element with no mark needs no entry, because willAbsorb would turn it away for its
        // optional end tag.
        if (closed.reported)
            willAbsorb(closed);
    }
}

// Pops what stands between a table's parts, where it went before the table.
template <typename Text>
void OpenTree<Text>::clearTo(std::initializer_list<Element::Kind> kinds)
{
    while (!m_open.isEmpty()) {
        const OpenElement &current = m_open.current();
        if (current.ns == Namespace::Html && !current.stray
            && std::find(kinds.begin(), kinds.end(), current.element.kind()) != kinds.end())
            return;
        willAbsorb(pop());
    }
}

// The place of the open element named id with serial, or -1.
template <typename Text>
int OpenTree<Text>::placeOf(int id, int serial) const
{
    if (serial < 0)
        return -1;
    // Follows the chain of HTML elements with the same name, so other open elements cost nothing.
    for (int i = m_open.innermost(id); i >= 0; i = m_open.previousSame(i)) {
        if (m_open[i].serial == serial)
            return i;
    }
    return -1;
}

template <typename Text>
int OpenTree<Text>::innermostOf(std::initializer_list<int> names) const
{
    int innermost = -1;
    for (const int name : names)
        innermost = std::max(innermost, m_open.innermost(name));
    return innermost;
}

// Lists the element at i for opening again. The attributes are taken from m_tag, so i has to be
// the element that the current tag opened.
template <typename Text>
void OpenTree<Text>::addFormatting(int i)
{
    if (i < 0)
        return;
    OpenElement &element = m_open[i];
    element.formatting = true;
    FormattingEntry entry;
    entry.serial = element.serial;
    entry.id = element.id;
    entry.tag = element.tag;
    entry.mark = element.mark;
    const int nameEnd = m_tag->token->nameStart + m_tag->token->nameLength;
    // Runs from the end of the name through the ">". For a B with class=x whose tag spans 10 to
    // 21, nameEnd is 12 and the range is 9 long. The text is compared as written, so a different
    // order or spacing makes the tags unlike.
    entry.attributes = Range{nameEnd, element.tag.end() - nameEnd};
    entry.element = element.element;
    entry.reported = element.reported;
    m_formatting.add(entry, [this](Range a, Range b) {
        return m_text.sliced(a.start, a.length) == m_text.sliced(b.start, b.length);
    });
}

// Before text and inline elements: the formatting elements that were
// closed too early open again.
template <typename Text>
void OpenTree<Text>::reopenFormattingFrom(int first)
{
    for (int i = first; i < m_formatting.size(); ++i) {
        FormattingEntry &entry = m_formatting[i];
        OpenElement element;
        element.tag = entry.tag;
        element.mark = entry.mark;
        element.id = entry.id;
        // The copy keeps the serial, by which closeFormatting and pop find its entry again.
        element.serial = entry.serial;
        element.element = entry.element;
        element.reported = entry.reported;
        element.formatting = true;
        // copy has to be true: the tag is not empty, and without it build would record the opening
        // tag a second time for the new node.
        push(element, Range{}, true);
        entry.open = true;
    }
}

template <typename Text>
void OpenTree<Text>::pair(const Tag &closer, const OpenElement &element)
{
    pairMarks(closer.mark, element.mark);
    if (m_built && element.node >= 0)
        m_built->closeWith(element.node, closer.token->end);
}

template <typename Text>
void OpenTree<Text>::build(OpenElement &element, Range nameRange, bool copy)
{
    const int parent = m_open.isEmpty() ? -1 : m_open.current().node;
    // A copy or an implied element has no tag of its own at this point, so its node starts with an
    // empty range at m_position.
    if (copy || element.tag.length == 0)
        element.node = m_built->open(nameOf(element), parent, Range{m_position, 0}, Range{});
    else
        element.node = m_built->open(nameOf(element), parent, element.tag, nameRange);
}

template <typename Text>
void OpenTree<Text>::buildEnd(const OpenElement &element)
{
    // The end must not fall before the end of the opening tag, as it would when m_position has not
    // passed that tag yet.
    if (element.node >= 0)
        m_built->close(element.node, std::max(m_position, element.tag.end()));
}

template <typename Text>
void OpenTree<Text>::pairMarks(int closer, int opener)
{
    // A formatting element opened again may be closed more than once: its tag pairs with the first.
    if (m_tags && closer >= 0 && opener >= 0 && !m_tags->hasPartner(opener))
        m_tags->pair(closer, opener);
}

template <typename Text>
void OpenTree<Text>::report(Range range, Problem::Reason reason, const QString &name, const QString &other)
{
    if (!m_problems)
        return;
    // One mark a tag.
    if (m_tag && range.start == m_tag->token->start) {
        if (m_tagReported)
            return;
        m_tagReported = true;
    }
    // Names are stored once and referred to by number: "table", "td", "table" gives 0, 1, 0 when
    // the list starts empty.
    const auto index = [this](const QString &spelt) {
        const auto found = m_problemNames.constFind(spelt);
        if (found != m_problemNames.constEnd())
            return *found;
        const int i = static_cast<int>(m_problems->m_names.size());
        m_problemNames.insert(spelt, i);
        m_problems->m_names.append(spelt);
        return i;
    };
    const int nameIndex = index(name);
    m_problems->m_list.push_back(Problem{range, reason, nameIndex, other.isNull() ? -1 : index(other)});
}

// An element closed by cause (or, with closed false, left open by it)
// whose closing tag is missing; marked unless its closing tag may be left
// out or a mark explains its end already.
template <typename Text>
void OpenTree<Text>::reportUnclosed(OpenElement &element, const Tag &cause, bool closed)
{
    if (element.tag.length == 0 || (element.ns == Namespace::Html && element.element.endTagOptional()))
        return;
    if (!element.reported) {
        report(element.tag, cause.closing ? Problem::NotClosedBefore : Problem::NotClosedBeforeTag, nameOf(element),
               nameOf(cause));
        element.reported = true;
        // The entry has to know as well, since a copy opened again takes its reported flag from
        // there.
        if (const int entry = element.formatting ? m_formatting.indexOf(element.serial) : -1; entry >= 0)
            m_formatting[entry].reported = true;
    }
    if (closed)
        willAbsorb(element);
}

// A closing tag the browser ignores: marked unless it closes, as the page
// meant, an element whose end is marked already.
template <typename Text>
void OpenTree<Text>::ignoreClosing(const Tag &tag, Scope scope)
{
    if (tag.element.isVoid()) {
        reportTag(tag, Problem::ClosingNotNeeded);
        return;
    }
    // Tried before the marks below, so that the late closing tag of an element closed early is
    // used up silently.
    if (absorb(tag))
        return;
    int open = m_open.innermost(tag.id);
    // Finds MathML elements too, as the stack keeps one list of innermost places for both foreign
    // namespaces.
    if (open < 0)
        open = m_open.innermost(tag.id, Namespace::Svg);
    const int end = m_open.scopeEnd(scope);
    // Something that ends the scope stands inside the element, such as a TD between an open DIV
    // and its closing tag. The mark names that inner element.
    if (open >= 0 && end > open) {
        reportTag(tag, Problem::ClosedFromInside, nameAt(end));
        // What it meant to close is not marked again.
        OpenElement &element = m_open[open];
        element.reported = true;
        if (const int entry = element.formatting ? m_formatting.indexOf(element.serial) : -1; entry >= 0)
            m_formatting[entry].reported = true;
        return;
    }
    reportTag(tag, Problem::NothingToClose);
}

// Uses up at most one entry, the latest with the name of the tag, so a second closing tag needs an
// entry of its own. Entries deeper than the stack go first: the elements around them are closed.
template <typename Text>
bool OpenTree<Text>::absorb(const Tag &tag)
{
    std::erase_if(m_absorbed, [this](const Absorbed &absorbed) { return absorbed.depth > m_open.size(); });
    for (auto it = m_absorbed.rbegin(); it != m_absorbed.rend(); ++it) {
        if (it->id == tag.id) {
            pairMarks(tag.mark, it->mark);
            // The base of the next reverse iterator points at the entry it stands for; it->mark
            // has to be read before this.
            m_absorbed.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

// An element closed early whose closing tag, coming later, would close
// nothing: that tag goes unmarked, as long as the elements around stay open.
template <typename Text>
void OpenTree<Text>::willAbsorb(const OpenElement &element)
{
    if (!element.reported && element.ns == Namespace::Html && element.element.endTagOptional())
        return;
    // A formatting element still listed opens again, and its closing tag closes that.
    if (element.formatting && m_formatting.indexOf(element.serial) >= 0)
        return;
    // The depth is a placeholder until keepAbsorbed sets it.
    m_newlyAbsorbed.push_back(Absorbed{element.id, element.mark, 0});
}

// Reads the name of an opening tag, from after its "<" to a space, a slash or the end. On a
// closing tag the slash would stop it at once and give an empty name.
template <typename Text>
Text OpenTree<Text>::nameIn(Range tag) const
{
    const int start = tag.start + 1;
    int end = start;
    while (end < tag.end() && (tagCharacter(unitAt(m_text, end)) & (TagSpace | TagSlash | TagEnd)) == 0)
        ++end;
    return m_text.sliced(start, end - start);
}

template <typename Text>
QString OpenTree<Text>::nameOfTag(Range tag) const
{
    return toQString(nameIn(tag));
}

template <typename Text>
QString OpenTree<Text>::nameOf(const Tag &tag) const
{
    return toQString(m_text.sliced(tag.token->nameStart, tag.token->nameLength));
}

template <typename Text>
QString OpenTree<Text>::nameOf(const OpenElement &element) const
{
    if (element.tag.length == 0)
        return QLatin1StringView(element.element.name().data(), static_cast<qsizetype>(element.element.name().size()))
            .toString();
    return nameOfTag(element.tag);
}

// A place outside the stack, such as the -1 of a search that found nothing, is named html.
template <typename Text>
QString OpenTree<Text>::nameAt(int i) const
{
    return i >= 0 && i < m_open.size() ? nameOf(m_open[i]) : QStringLiteral("html");
}

// The closing tag of a formatting element (B, A, FONT): the browser closes
// the element even across what is open inside it, and opens again inside
// a block (a P, a DIV) what it had to close around it. Quietly, for an
// <a> inside an <a>, nothing is marked.
template <typename Text>
bool OpenTree<Text>::closeFormatting(const Tag &tag, bool quietly)
{
    // Most often the element is the innermost one: it just closes.
    if (!quietly && m_open.currentIs(tag.id)) {
        const int entry = m_formatting.lastAfterMarker(tag.id);
        // When the last entry belongs to another element of the same name, the loop below has to
        // settle which one the tag closes.
        if (entry < 0 || m_formatting[entry].serial == m_open.current().serial) {
            if (entry >= 0) {
                m_formatting.removeAt(entry);
                // With the entry gone, pop need not look for it.
                m_open.current().formatting = false;
            }
            pair(tag, m_open.current());
            pop();
            return true;
        }
    }
    bool crossed = false;
    // In each round the element moves inside one more block, until no block is left in it and it
    // closes. With HTML, BODY, B, P open, the closing tag of B finds f 2 and block 3 and makes the
    // stack HTML, BODY, P, B; the second round pops B and leaves P open.
    for (int round = 0; round < 8; ++round) {
        const int entry = m_formatting.lastAfterMarker(tag.id);
        // False tells the caller that no such formatting element is listed and the tag is still to
        // be dealt with.
        if (entry < 0)
            return round > 0 || quietly;
        // A copy, because the entry may be removed below and is read after that.
        const FormattingEntry formatting = m_formatting[entry];
        const int f = formatting.open ? placeOf(tag.id, formatting.serial) : -1;
        if (f < 0) {
            // Closed too early already, and not opened again since.
            m_formatting.removeAt(entry);
            if (!quietly && round == 0) {
                if (!formatting.reported && !absorb(tag))
                    reportTag(tag, Problem::NothingToClose);
                pairMarks(tag.mark, formatting.mark);
            }
            return true;
        }
        if (!m_open.withinScope(f, Scope::Default)) {
            if (!quietly)
                ignoreClosing(tag, Scope::Default);
            return true;
        }
        int block = -1;
        // Goes outward in, so it finds the outermost special element inside f.
        for (int i = f + 1; i < m_open.size(); ++i) {
            if (m_open.endsScope(i, Scope::Special)) {
                block = i;
                break;
            }
        }
        if (block < 0) {
            // The entry goes before popUntil: willAbsorb passes over elements still listed, and
            // after a quiet close the late closing tag would then be marked.
            m_formatting.removeAt(entry);
            const OpenElement closed = popUntil(f, quietly ? nullptr : &tag, quietly);
            // After a crossing the tag was paired already, in the first round.
            if (!quietly && !crossed)
                pair(tag, closed);
            return true;
        }
        if (!quietly && !crossed) {
            if (!formatting.reported)
                reportTag(tag, Problem::Crosses, nameAt(block));
            pairMarks(tag.mark, formatting.mark);
        }
        crossed = true;
        // Moving the element inside the block renumbers all that is open
        // inside it: past a few dozen elements (a page nested that deep in
        // one block is no page anyone writes) the element just closes.
        constexpr int mostMoved = 64;
        if (m_open.size() - block > mostMoved) {
            m_formatting.removeAt(entry);
            if (m_built)
                buildEnd(m_open[f]);
            // Here the block and what stands between stay open; just the formatting element leaves
            // the stack.
            m_open.removeAt(f);
            lowerTo(f);
            return true;
        }
        // The formatting elements just around the block stay open, the
        // others between go; the element itself goes inside the block.
        std::vector<OpenElement> rebuilt;
        int counter = 0;
        for (int i = block - 1; i > f; --i) {
            ++counter;
            int nodeEntry = m_open[i].formatting ? m_formatting.indexOf(m_open[i].serial) : -1;
            // The fourth element out from the block and those beyond lose their entry, so they
            // close here and are not opened again.
            if (counter > 3 && nodeEntry >= 0) {
                m_formatting.removeAt(nodeEntry);
                nodeEntry = -1;
            }
            if (nodeEntry < 0) {
                willAbsorb(m_open[i]);
                if (m_built)
                    buildEnd(m_open[i]);
            } else {
                rebuilt.push_back(m_open[i]);
            }
        }
        // They were collected from the inside out, and the stack wants the outermost first.
        std::reverse(rebuilt.begin(), rebuilt.end());
        rebuilt.push_back(m_open[block]);
        rebuilt.push_back(m_open[f]);
        for (int i = block + 1; i < m_open.size(); ++i)
            rebuilt.push_back(m_open[i]);
        // Works on the stack directly and not through pop, so the moved elements keep their nodes
        // and their entries stay open.
        m_open.replaceFrom(f, std::move(rebuilt));
        lowerTo(f);
    }
    // After eight rounds the element may still be open and listed; the tag counts as dealt with
    // all the same.
    return true;
}

// The members are defined here and not in the header, so another type of text needs its own line.
template class OpenTree<QStringView>;
template class OpenTree<QByteArrayView>;

} // namespace Html
