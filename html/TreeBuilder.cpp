/*
 * Follows a page tag by tag the way a browser builds its tree, pairs closing tags with the
 * elements they close, and reports tags that are ignored, misplaced or left without a closing tag.
 * take() expects tokens in page order: it first handles the text since the last token, then sends
 * a tag through process() and dispatch() to the handler for m_mode, which changes m_tree or moves
 * to another mode and dispatches the tag again. The handlers read the open elements through m_open
 * and the active formatting elements through m_formatting, both obtained from m_tree. What take()
 * returns tells the caller how to read the characters after the tag. finish() belongs after the
 * last token, as it handles the trailing text and reports what is still open.
 */
#include "TreeBuilder.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Html {

namespace {

// Both overloads only wrap the caller's characters without copying them, so the result lives no
// longer than the page text behind it.
std::u16string_view viewOf(QStringView text)
{
    return std::u16string_view(text.utf16(), static_cast<size_t>(text.size()));
}

std::string_view viewOf(QByteArrayView text)
{
    return std::string_view(text.data(), static_cast<size_t>(text.size()));
}

} // namespace

namespace {

// Public identifiers of the document types that keep a browser in quirks
// mode, where a <table> does not close an open <p>; in lower case.
constexpr std::string_view quirksPrefixes[] = {
    "+//silmaril//dtd html pro v0r11 19970101//",
    "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    "-//ietf//dtd html 2.0 level 1//",
    "-//ietf//dtd html 2.0 level 2//",
    "-//ietf//dtd html 2.0 strict level 1//",
    "-//ietf//dtd html 2.0 strict level 2//",
    "-//ietf//dtd html 2.0 strict//",
    "-//ietf//dtd html 2.0//",
    "-//ietf//dtd html 2.1e//",
    "-//ietf//dtd html 3.0//",
    "-//ietf//dtd html 3.2 final//",
    "-//ietf//dtd html 3.2//",
    "-//ietf//dtd html 3//",
    "-//ietf//dtd html level 0//",
    "-//ietf//dtd html level 1//",
    "-//ietf//dtd html level 2//",
    "-//ietf//dtd html level 3//",
    "-//ietf//dtd html strict level 0//",
    "-//ietf//dtd html strict level 1//",
    "-//ietf//dtd html strict level 2//",
    "-//ietf//dtd html strict level 3//",
    "-//ietf//dtd html strict//",
    "-//ietf//dtd html//",
    "-//metrius//dtd metrius presentational//",
    "-//microsoft//dtd internet explorer 2.0 html strict//",
    "-//microsoft//dtd internet explorer 2.0 html//",
    "-//microsoft//dtd internet explorer 2.0 tables//",
    "-//microsoft//dtd internet explorer 3.0 html strict//",
    "-//microsoft//dtd internet explorer 3.0 html//",
    "-//microsoft//dtd internet explorer 3.0 tables//",
    "-//netscape comm. corp.//dtd html//",
    "-//netscape comm. corp.//dtd strict html//",
    "-//o'reilly and associates//dtd html 2.0//",
    "-//o'reilly and associates//dtd html extended 1.0//",
    "-//o'reilly and associates//dtd html extended relaxed 1.0//",
    "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
    "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
    "-//spyglass//dtd html 2.0 extended//",
    "-//sun microsystems corp.//dtd hotjava html//",
    "-//sun microsystems corp.//dtd hotjava strict html//",
    "-//w3c//dtd html 3 1995-03-24//",
    "-//w3c//dtd html 3.2 draft//",
    "-//w3c//dtd html 3.2 final//",
    "-//w3c//dtd html 3.2//",
    "-//w3c//dtd html 3.2s draft//",
    "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//",
    "-//w3c//dtd html experimental 19960712//",
    "-//w3c//dtd html experimental 970421//",
    "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//",
    "-//webtechs//dtd mozilla html 2.0//",
    "-//webtechs//dtd mozilla html//",
};

// Whether a document type declaration, as written from "<!" to its end,
// keeps the page in quirks mode.
bool isQuirksDoctype(const std::string &doctype)
{
    // The identifiers in quirksPrefixes and those compared below are in lower case, so the whole
    // declaration is folded once and no later comparison has to think of case.
    std::string lower;
    lower.reserve(doctype.size());
    for (const char c : doctype)
        lower += asciiLower(c);
    // The caller has already matched "<!doctype", which is 9 characters long, so reading can start
    // right behind it.
    size_t pos = 9;  // after "<!doctype"
    const auto skipSpaces = [&] {
        while (pos < lower.size() && isSpace(lower[pos]))
            ++pos;
    };
    // Stops at '>' as well as at a space, so "<!doctype html>" gives "html" and then an empty
    // keyword, not "html>".
    const auto word = [&] {
        const size_t start = pos;
        while (pos < lower.size() && !isSpace(lower[pos]) && lower[pos] != '>')
            ++pos;
        return lower.substr(start, pos - start);
    };
    // A quoted identifier; nullopt when there is none, "\1" when its quotes do not close.
    const auto quoted = [&]() -> std::optional<std::string> {
        // On success pos ends up behind the closing quote, so a second call reads the next
        // identifier. The three results must stay distinct: a missing identifier is legal in some
        // places, an unclosed one always means quirks, and an empty one ("") is a real value.
        skipSpaces();
        if (pos >= lower.size() || (lower[pos] != '"' && lower[pos] != '\''))
            return std::nullopt;
        const char quote = lower[pos++];
        // The braces make a string of two characters, the quote and '>'. Whichever comes first
        // decides: in "-//w3c> the '>' is met before the closing quote, so the identifier counts
        // as unclosed.
        const size_t end = lower.find_first_of(std::string{quote, '>'}, pos);
        if (end == std::string::npos || lower[end] != quote)
            return std::string("\1");
        const std::string id = lower.substr(pos, end - pos);
        pos = end + 1;
        return id;
    };
    skipSpaces();
    // A declaration without a name, "<!doctype>", gives an empty word and ends here too.
    if (word() != "html")
        return true;
    skipSpaces();
    const std::string keyword = word();
    std::optional<std::string> publicId;
    std::optional<std::string> systemId;
    if (keyword == "public") {
        // The word "public" promises an identifier, so its absence means quirks. The system
        // identifier after it may be missing; that matters only for the HTML 4.01 types in the
        // last test.
        publicId = quoted();
        if (!publicId)
            return true;
        systemId = quoted();
    } else if (keyword == "system") {
        systemId = quoted();
        if (!systemId)
            return true;
    }
    // An empty optional is unequal to any string, so these comparisons need no check that the
    // identifier was given.
    if (publicId == "\1" || systemId == "\1")
        return true;
    if (systemId == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")
        return true;
    // Reached by the plain "<!doctype html>" and by a "system" identifier other than the one
    // above: both give standards mode.
    if (!publicId)
        return false;
    const std::string &id = *publicId;
    // These three must match as a whole. As prefixes they would catch too much: "html" would match
    // any identifier that merely begins with it.
    if (id == "-//w3o//dtd w3 html strict 3.0//en//" || id == "-/w3c/dtd html 4.0 transitional/en" || id == "html")
        return true;
    for (const std::string_view prefix : quirksPrefixes) {
        if (id.starts_with(prefix))
            return true;
    }
    // The HTML 4.01 frameset and transitional types mean quirks only when no system identifier
    // follows. "-//W3C//DTD HTML 4.01 Transitional//EN" alone gives true; with a URL behind it,
    // false.
    return !systemId
        && (id.starts_with("-//w3c//dtd html 4.01 frameset//")
            || id.starts_with("-//w3c//dtd html 4.01 transitional//"));
}

} // namespace

// Members are initialised in the order the class declares them, so m_tree has to be declared
// before m_open and m_formatting, which are taken from it. The handlers rely on seeing a pop() or
// removeAt() on m_tree in m_open at once.
template <typename Text>
TreeBuilder<Text>::TreeBuilder(Text text, PageStructure::Marks *tags, Problems *problems)
    : m_text(text),
      m_tree(text, tags, problems),
      m_open(m_tree.elements()),
      m_formatting(m_tree.formatting()),
      m_known(KnownIds::get())
{
    // The built-in elements come first and in index order, so an element's index is also its id
    // and its place in m_elements. Names met later in the page get the ids after them.
    m_elements.reserve(static_cast<size_t>(Element::count()) + 16);
    for (int i = 0; i < Element::count(); ++i)
        m_elements.push_back(Element::at(i));
}

template <typename Text>
int TreeBuilder<Text>::idOf(Text name, Element &element)
{
    // The name must not be empty: its first and last characters are read below without a check.
    const auto key = viewOf(name);
    // A page uses few names over and over: the last of each kind is at hand
    // without hashing the whole name.
    const auto folded = [&key](size_t i) { return static_cast<uint32_t>(asciiLower(key[i]) & 0xFF); };
    // Packs first letter, last letter and length into one number and spreads it by multiplication;
    // the top 8 bits choose one of 256 slots. "div" and "DIV" both give 0x37664 before the
    // multiplication, but so does "dev", which is why a hit still compares the whole name.
    const uint32_t mixed = (folded(0) | folded(key.size() - 1) << 8 | static_cast<uint32_t>(key.size()) << 16) * 0x9E3779B1u;
    RecentName &recent = m_recentNames[mixed >> 24];
    // A negative id marks a slot that has not been filled yet.
    if (recent.id >= 0 && NameEqual<Unit>()(recent.key, key)) {
        element = recent.element;
        return recent.id;
    }
    auto found = m_ids.find(key);
    if (found == m_ids.end()) {
        Element named = Element::named(name);
        int id = named.index();
        // A name with no built-in element gets the current size of m_elements as its id. The size
        // has to be read before push_back, or the id would point one place too far.
        if (id < 0) {
            id = static_cast<int>(m_elements.size());
            m_elements.push_back(named);
        }
        found = m_ids.emplace(std::basic_string<Unit>(key), id).first;
    }
    element = m_elements[static_cast<size_t>(found->second)];
    // The key comes from the entry in m_ids and not from the argument, which is only a view of
    // this one tag. The slot's former name is simply overwritten; it can still be found in m_ids.
    recent = RecentName{found->first, found->second, element};
    return found->second;
}

template <typename Text>
Content TreeBuilder<Text>::take(const Token &token)
{
    // The text before the token goes first because it can change the mode or open the body the tag
    // then finds itself in. Text inside a script, style or title has no such effect, so it is
    // skipped while InText.
    if (token.start > m_textEnd && m_mode != Mode::InText)
        text(m_textEnd, token.start);
    m_textEnd = std::max(m_textEnd, token.end);
    if (token.kind == Token::Declaration) {
        declaration(token);
        return Content::Markup;
    }
    if (token.kind != Token::OpeningTag && token.kind != Token::ClosingTag)
        return Content::Markup;
    // The mark is added before the check for an unfinished tag, so such a tag has a mark although
    // it never touches the tree.
    const int mark = m_tree.addMark(token);
    // A browser drops a tag that the page ends in.
    if (!token.terminated)
        return Content::Markup;
    Element element;
    const int id = idOf(m_text.sliced(token.nameStart, token.nameLength), element);
    // The Tag points to the caller's token and is good only during this call. Its tag name is
    // looked up once here and then travels as an id.
    const Tag tag{&token, token.kind == Token::ClosingTag, id, element, mark};
    // m_at is where elements the page leaves out (html, head, body) are said to begin when this
    // tag implies them.
    m_at = token.start;
    m_content = Content::Markup;
    m_tree.setPosition(token.start);
    m_tree.beginTag(tag);
    process(tag);
    // Must run before m_content is looked at: in XHTML a "<script/>" is closed here and m_content
    // goes back to Markup, so no text mode is entered for it.
    if (!tag.closing && token.selfClosing) {
        if (m_xhtml)
            closeAsXml(tag);
        else
            m_tree.markSelfClosing(tag);
    }
    m_tree.endTag();
    // The mode is saved only after the tag has been handled, since the handler may have changed
    // it. process() returns to it at the next tag.
    if (m_content != Content::Markup) {
        m_originalMode = m_mode;
        m_mode = Mode::InText;
    }
    return m_content;
}

// In XHTML "/>" closes the element its tag opened, as its closing tag
// would; the html, head and body elements stay open for what follows.
template <typename Text>
void TreeBuilder<Text>::closeAsXml(const Tag &tag)
{
    // Nothing is to be closed when the tag inserted no element or when its element is no longer
    // the innermost one.
    const int i = m_tree.insertedPlace();
    if (i < 0 || i != m_open.size() - 1)
        return;
    switch (tag.kind()) {
    case Kind::Html: case Kind::Head: case Kind::Body:
        return;
    case Kind::Table: case Kind::Section: case Kind::Tr: case Kind::Cell: case Kind::Caption: case Kind::Colgroup:
    case Kind::Select: case Kind::Template: case Kind::Frameset: case Kind::Applet:
        // These elements also change the mode, the formatting markers or both, so a bare pop would
        // leave the state behind. For "<template/>" the made-up closing tag reaches
        // closeTemplate(), which clears the marker and resets the mode.
        if (!m_open[i].stray) {
            // What its closing tag does: the way the tags after it are read changes too.
            Tag closing = tag;
            // The copy stands for a closing tag the page does not contain, so it has no mark: -1.
            closing.closing = true;
            closing.mark = -1;
            process(closing);
            return;
        }
        break;
    default:
        break;
    }
    m_tree.closeCurrent();
    // An element such as title or script asked for text when it was inserted; once closed it has
    // none, and without this line take() would switch to InText.
    m_content = Content::Markup;
}

template <typename Text>
void TreeBuilder<Text>::process(const Tag &tag)
{
    // In this mode the innermost open element is the one whose text is being read. It is paired
    // before the pop, while it is still on the stack.
    if (m_mode == Mode::InText) {
        // The closing tag of a script, a style, a title...
        if (tag.closing && !m_open.isEmpty()) {
            m_tree.pair(tag, m_open.current());
            m_tree.pop();
        }
        m_mode = m_originalMode;
        return;
    }
    // Foreign rules are needed only while the innermost element is SVG or MathML, so m_mode does
    // not change there and is still right when the foreign part ends.
    if (!m_open.isEmpty() && m_open.current().ns != Namespace::Html && readAsForeign(tag))
        foreignContent(tag);
    else
        dispatch(tag);
}

// Handlers call this again after moving m_mode on, so one tag can pass several modes. A page that
// starts with "<p>" goes Initial, BeforeHtml, BeforeHead, InHead, AfterHead, InBody, with html,
// head and body implied on the way, before the p is inserted. A handler that dispatches again must
// change m_mode first, or the call would never end.
template <typename Text>
void TreeBuilder<Text>::dispatch(const Tag &tag)
{
    if (m_mode == Mode::InBody) {
        inBody(tag);
        return;
    }
    switch (m_mode) {
    case Mode::Initial: initial(tag); break;
    case Mode::BeforeHtml: beforeHtml(tag); break;
    case Mode::BeforeHead: beforeHead(tag); break;
    case Mode::InHead: inHead(tag); break;
    case Mode::AfterHead: afterHead(tag); break;
    case Mode::InBody: case Mode::InText: inBody(tag); break;
    case Mode::InTable: inTable(tag); break;
    case Mode::InCaption: inCaption(tag); break;
    case Mode::InColumnGroup: inColumnGroup(tag); break;
    case Mode::InTableBody: inTableBody(tag); break;
    case Mode::InRow: inRow(tag); break;
    case Mode::InCell: inCell(tag); break;
    case Mode::InSelect: inSelect(tag); break;
    case Mode::InSelectInTable: inSelectInTable(tag); break;
    case Mode::InFrameset: inFrameset(tag); break;
    case Mode::AfterBody: afterBody(tag); break;
    case Mode::AfterFrameset: case Mode::AfterAfterBody: case Mode::AfterAfterFrameset: afterTheEnd(tag); break;
    }
}

// Text between tags: only text that is not all spaces matters before the
// body (it begins the body), and text of any kind in the body opens again
// the formatting elements closed too early.
template <typename Text>
void TreeBuilder<Text>::text(int from, int to)
{
    m_tree.setPosition(from);
    // Gives the position of the first character that counts as text, or one not below "to" when
    // there is none. It is a lambda so that modes that do not care about spaces never scan for
    // them.
    const auto firstNonSpace = [&] {
        int pos = from;
        // A byte order mark at the start is no text.
        if (pos == 0) {
            // The mark is three bytes in UTF-8 and one unit in UTF-16. Were it taken for text, it
            // would begin the body and switch on quirks mode before the document type is read.
            if constexpr (std::is_same_v<Text, QByteArrayView>)
                pos = startsWith(m_text, "\xEF\xBB\xBF", 0) ? 3 : 0;
            else
                pos = sizeOf(m_text) > 0 && unitAt(m_text, 0) == u'\uFEFF' ? 1 : 0;
        }
        while (pos < to && isSpace(unitAt(m_text, pos)))
            ++pos;
        return pos;
    };
    switch (m_mode) {
    // Here even a single space is enough: no scan is made.
    case Mode::InBody: case Mode::InCell: case Mode::InCaption:
        m_tree.reopenFormatting();
        return;
    case Mode::InTable: case Mode::InTableBody: case Mode::InRow:
        // Spaces between rows and cells are mere layout and must not reopen anything inside the
        // table.
        if (firstNonSpace() < to)
            m_tree.reopenFormatting();
        return;
    case Mode::InColumnGroup:
        // Text cannot stand in a column group, so the group is closed and reading goes on as in
        // the table around it.
        if (firstNonSpace() < to && m_open.currentIs(m_known.colgroup)) {
            m_tree.pop();
            m_mode = Mode::InTable;
            m_tree.reopenFormatting();
        }
        return;
    case Mode::AfterBody: case Mode::AfterAfterBody:
        // Text after the closing body or html tag goes back into the body, which was never taken
        // off the stack. Spaces leave the mode alone.
        if (firstNonSpace() < to) {
            m_mode = Mode::InBody;
            m_tree.reopenFormatting();
        }
        return;
    case Mode::Initial: case Mode::BeforeHtml: case Mode::BeforeHead: case Mode::InHead: case Mode::AfterHead:
        break;
    default:
        return;
    }
    const int start = firstNonSpace();
    if (start >= to)
        return;
    // Text ahead of any document type rules the type out: declaration() acts only in Initial mode,
    // which is left below.
    if (m_mode == Mode::Initial)
        m_quirks = true;
    // These comparisons rely on the order of the Mode values: Initial, BeforeHtml, BeforeHead,
    // InHead. Each step adds what the page has not supplied yet, so text in BeforeHead implies a
    // head but no second html element.
    if (m_mode <= Mode::BeforeHtml)
        m_tree.insertImplied(m_known.html, m_at);
    if (m_mode <= Mode::BeforeHead) {
        m_tree.insertImplied(m_known.head, m_at);
        m_headSeen = true;
    }
    // Covers a head just implied above as well as one the page opened itself; the body must not
    // end up inside it.
    if (m_mode <= Mode::InHead && m_open.currentIs(m_known.head))
        m_tree.pop();
    m_tree.insertImplied(m_known.body, m_at);
    m_mode = Mode::InBody;
    // The text's first word, whole characters of it.
    int end = start;
    // At most 64 units are kept. That limit can fall inside a character, which the next step puts
    // right.
    while (end < to && end - start < 64 && !isSpace(unitAt(m_text, end)))
        ++end;
    if constexpr (std::is_same_v<Text, QByteArrayView>) {
        // Continuation bytes have the form 10xxxxxx. For "é", C3 A9, a cut before A9 is moved on,
        // as A9 & C0 is 80; the first byte of the next character stops the loop.
        while (end < to && (static_cast<unsigned char>(unitAt(m_text, end)) & 0xC0) == 0x80)
            ++end;
    } else {
        // A UTF-16 character has at most two units, so one step is enough.
        if (end < to && QChar::isLowSurrogate(unitAt(m_text, end)))
            ++end;
    }
    // Kept so that a later <body> or </head> can be explained by the text that had already begun
    // the body.
    m_bodyBegunBy = Range{start, end - start};
    m_bodyBegunByText = true;
}

template <typename Text>
void TreeBuilder<Text>::declaration(const Token &token)
{
    // Once a tag, text or document type has been seen, a declaration changes nothing.
    if (m_mode != Mode::Initial)
        return;
    // The space test tells "<?xml " from "<?xml-stylesheet"; the minimum keeps the index inside
    // the token when it ends early. The mode stays Initial, so a document type after the XML
    // declaration still counts.
    if (startsWith(m_text, "<?xml", token.start) && isSpace(unitAt(m_text, std::min(token.start + 5, token.end - 1)))) {
        m_xhtml = true;
        return;
    }
    // The name test begins two characters in and so would also accept "<?doctype"; the '!' is
    // checked for that reason.
    if (endOfName(m_text, token.start + 2, "doctype") < 0 || unitAt(m_text, token.start + 1) != '!')
        return;
    std::string doctype;
    for (int pos = token.start; pos < token.end; ++pos) {
        const auto c = unitAt(m_text, pos);
        // One character is written for each unit, so positions stay the same. A '?' for anything
        // outside ASCII keeps it from matching an identifier by a narrowing cast.
        doctype += c >= 0 && c < 0x80 ? static_cast<char>(c) : '?';
    }
    m_quirks = isQuirksDoctype(doctype);
    m_mode = Mode::BeforeHtml;
}

template <typename Text>
void TreeBuilder<Text>::initial(const Tag &tag)
{
    // A tag came before any document type, and a browser reads such a page in quirks mode.
    m_quirks = true;
    m_mode = Mode::BeforeHtml;
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::beforeHtml(const Tag &tag)
{
    // A closing head, body, html or br tag is not dropped here but implies the missing elements,
    // as an opening tag would; other closing tags have nothing to close.
    const bool passes = tag.kind() == Kind::Head || tag.kind() == Kind::Body || tag.kind() == Kind::Html
                        || tag.element.name() == "br";
    if (!tag.closing && tag.kind() == Kind::Html) {
        m_tree.insert(tag);
        const std::optional<Text> ns = TagScanner<Text>::attributeValue(m_text, *tag.token, "xmlns");
        constexpr std::string_view xhtml = "http://www.w3.org/1999/xhtml";
        // Equal length and a matching start together mean equality, so a longer address with the
        // same beginning does not switch on the XHTML reading of "/>".
        if (ns && sizeOf(*ns) == static_cast<int>(xhtml.size()) && startsWith(*ns, xhtml, 0))
            m_xhtml = true;
        m_mode = Mode::BeforeHead;
        return;
    }
    if (tag.closing && !passes) {
        m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    m_tree.insertImplied(m_known.html, m_at);
    m_mode = Mode::BeforeHead;
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::beforeHead(const Tag &tag)
{
    const bool passes = tag.kind() == Kind::Head || tag.kind() == Kind::Body || tag.kind() == Kind::Html
                        || tag.element.name() == "br";
    // The body rules report a second html tag as ignored and leave the mode as it is.
    if (!tag.closing && tag.kind() == Kind::Html) {
        inBody(tag);
        return;
    }
    if (!tag.closing && tag.kind() == Kind::Head) {
        m_tree.insert(tag);
        m_headSeen = true;
        m_mode = Mode::InHead;
        return;
    }
    if (tag.closing && !passes) {
        m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    // No head tag was written. Even a tag that belongs in the body passes through an implied head,
    // which inHead() closes again at once.
    m_tree.insertImplied(m_known.head, m_at);
    m_headSeen = true;
    m_mode = Mode::InHead;
    dispatch(tag);
}

// The elements that belong in the head, wherever they stand.
template <typename Text>
bool TreeBuilder<Text>::headContent(const Tag &tag)
{
    // Returns whether the tag was dealt with; false leaves it to the caller. Among closing tags
    // only that of a template is handled here.
    if (tag.closing) {
        if (tag.kind() != Kind::Template)
            return false;
        closeTemplate(tag);
        return true;
    }
    switch (tag.kind()) {
    case Kind::HeadVoid:
        m_tree.insert(tag);
        return true;
    case Kind::Title: case Kind::Noscript: case Kind::Noframes: case Kind::Style: case Kind::Script:
        insertText(tag, tag.element.content());
        return true;
    case Kind::Template:
        m_tree.insert(tag);
        // The marker keeps formatting elements opened outside the template from being reopened
        // inside it. closeTemplate() clears the list back to it.
        m_formatting.addMarker();
        // What a template holds is read as a body is.
        m_mode = Mode::InBody;
        return true;
    default:
        return false;
    }
}

template <typename Text>
void TreeBuilder<Text>::inHead(const Tag &tag)
{
    if (!tag.closing && tag.kind() == Kind::Html) {
        inBody(tag);
        return;
    }
    if (headContent(tag))
        return;
    // A second opening head tag is only reported. The closing one counts when the head is
    // innermost, and its name is kept so that tags found after it can be reported with what ended
    // the head.
    if (tag.kind() == Kind::Head) {
        if (!tag.closing) {
            m_tree.reportTag(tag, Problem::IgnoredInside, m_tree.nameAt(m_open.innermost(m_known.head)));
        } else if (m_open.currentIs(m_known.head)) {
            m_tree.pair(tag, m_open.current());
            m_tree.pop();
            m_endedBy = m_tree.nameOf(tag);
            m_mode = Mode::AfterHead;
        }
        return;
    }
    // The closing body, html and br tags fall through: they end the head and are then read by the
    // next mode.
    if (tag.closing && tag.kind() != Kind::Body && tag.kind() != Kind::Html && tag.element.name() != "br") {
        m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    // Anything left over does not belong in the head, so the head ends without its closing tag and
    // the tag is read again.
    if (m_open.currentIs(m_known.head))
        m_tree.pop();
    m_mode = Mode::AfterHead;
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::afterHead(const Tag &tag)
{
    if (!tag.closing) {
        switch (tag.kind()) {
        case Kind::Html:
            inBody(tag);
            return;
        case Kind::Body:
            m_tree.insert(tag);
            m_mode = Mode::InBody;
            return;
        case Kind::Frameset:
            m_tree.insert(tag);
            m_mode = Mode::InFrameset;
            return;
        case Kind::HeadVoid: case Kind::Noframes: case Kind::Script: case Kind::Style: case Kind::Template:
        case Kind::Title:
            // A title or script after the closing head tag is reported but still inserted, and the
            // mode stays AfterHead unless a template changes it: the body has not begun yet.
            reportAfterEnd(tag);
            headContent(tag);
            return;
        case Kind::Head:
            reportAfterEnd(tag);
            return;
        default:
            break;
        }
    } else if (tag.kind() == Kind::Template) {
        headContent(tag);
        return;
    } else if (tag.kind() != Kind::Body && tag.kind() != Kind::Html && tag.element.name() != "br") {
        m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    m_tree.insertImplied(m_known.body, m_at);
    m_mode = Mode::InBody;
    // Remembers which opening tag began the body, for use when the real <body> or </head> turns up
    // too late. A closing tag that gets here is not recorded.
    if (!tag.closing) {
        m_bodyBegunBy = tag.range();
        m_bodyBegunByText = false;
    }
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::inBody(const Tag &tag)
{
    if (tag.closing)
        bodyEndTag(tag);
    else
        bodyStartTag(tag);
}

// Also serves tags that other modes pass on, so m_mode need not be InBody here; the select case
// depends on that. Elements whose insertion matters later check the result of insert(), which is
// negative when nothing was opened.
template <typename Text>
void TreeBuilder<Text>::bodyStartTag(const Tag &tag)
{
    const KnownIds &known = m_known;
    switch (tag.kind()) {
    case Kind::Html: case Kind::Frameset: case Kind::Frame:
        m_tree.reportTag(tag, Problem::IgnoredInside, m_tree.nameAt(m_open.innermost(known.body)));
        return;
    case Kind::Head:
        m_tree.reportTag(tag, Problem::IgnoredInside, m_tree.nameAt(m_open.innermost(known.body)));
        // Counts the dropped tag so that its closing tag is swallowed by bodyEndTag() and not
        // reported a second time.
        ++m_headToAbsorb;
        return;
    case Kind::HeadVoid: case Kind::Noframes: case Kind::Script: case Kind::Style: case Kind::Template:
    case Kind::Title: case Kind::Noscript:
        headContent(tag);
        return;
    case Kind::Body:
        // The tag itself is right when something else began the body too early, so that something
        // is reported. For "<div></head><body>" the closing head tag already reports the div, and
        // this tag only clears the record. A further <body> is then reported as ignored.
        if (m_bodyBegunBy.start >= 0) {
            if (!m_bodyBegunByReported)
                reportBodyBegun();
            m_bodyBegunBy.start = -1;
        } else {
            m_tree.reportTag(tag, Problem::IgnoredInside, m_tree.nameAt(m_open.innermost(known.body)));
        }
        return;
    case Kind::Block: case Kind::P: case Kind::Pre:
        closeParagraphInButtonScope(tag);
        m_tree.insert(tag);
        return;
    case Kind::Heading:
        closeParagraphInButtonScope(tag);
        // Only the innermost element is looked at: in "<h1>a<h2>" the h1 is closed and reported,
        // in "<h1><span>a<h2>" the h2 nests.
        if (m_open.current().ns == Namespace::Html && m_open.current().element.has(Element::HeadingName)) {
            m_tree.reportUnclosed(m_open.current(), tag);
            m_tree.pop();
        }
        m_tree.insert(tag);
        return;
    case Kind::Form:
        // m_form is the serial of the open form, or negative without one. A form inside a form is
        // dropped and counted, so closeForm() can swallow its closing tag; inside a template a
        // form is allowed.
        if (m_form >= 0 && m_open.innermost(known.templ) < 0) {
            m_tree.reportTag(tag, Problem::IgnoredInside, m_formName);
            ++m_formToAbsorb;
            return;
        }
        closeParagraphInButtonScope(tag);
        if (m_tree.insert(tag) >= 0) {
            m_form = m_open.current().serial;
            m_formName = m_tree.nameOf(tag);
        }
        return;
    case Kind::Li: case Kind::DefinitionPart: {
        // For a dd or dt either of the two ends the other, so the innermost of both is taken.
        const int i = tag.kind() == Kind::Li ? m_open.innermost(known.li) : m_tree.innermostOf({known.dd, known.dt});
        // An open item is closed only if no special element other than address, div and p stands
        // above it. In "<ul><li><ul><li>" the places are ul 2, li 3, ul 4: the barrier is at 4, so
        // the item at 3 stays open and the new one nests.
        if (i >= 0 && i >= m_open.scopeEnd(Scope::SpecialButAddressDivP)) {
            m_tree.generateImpliedEndTags(m_open[i].id);
            m_tree.popUntil(i, &tag);
        }
        closeParagraphInButtonScope(tag);
        m_tree.insert(tag);
        return;
    }
    case Kind::Plaintext:
        closeParagraphInButtonScope(tag);
        // Nothing after this tag is markup any more, down to the end of the page.
        insertText(tag, Content::AllText);
        return;
    case Kind::Button: {
        const int i = m_open.innermost(known.button);
        // withinScope() gets -1 when no button is open and has to answer no to it, since m_open[i]
        // is read next. Other handlers lean on the same rule.
        if (m_open.withinScope(i, Scope::Default)) {
            if (!m_open[i].reported)
                m_tree.reportTag(tag, Problem::CannotBeInside, m_tree.nameAt(i));
            m_tree.generateImpliedEndTags();
            m_tree.popUntil(m_open.innermost(known.button), nullptr, true);
        }
        m_tree.reopenFormatting();
        m_tree.insert(tag);
        return;
    }
    case Kind::A: case Kind::Nobr: {
        // An <a> inside an <a>: the browser closes the outer one first.
        const bool isA = tag.kind() == Kind::A;
        // For nobr the formatting elements are reopened before the search, so that a nobr reopened
        // here is found as the outer one.
        if (!isA)
            m_tree.reopenFormatting();
        // An outer a is looked for among the active formatting elements after the last marker, so
        // one closed too early still counts; an outer nobr has to be open and in scope.
        const int entry = isA ? m_formatting.lastAfterMarker(known.a) : -1;
        const int open = isA ? -1 : m_open.innermost(known.nobr);
        if (entry >= 0 || m_open.withinScope(open, Scope::Default)) {
            // All three values are copied before closeFormatting(), which may remove the entry and
            // the element and so make both indexes stale. The serial still identifies the element
            // afterwards.
            const bool outerReported = entry >= 0 ? m_formatting[entry].reported : m_open[open].reported;
            const QString outerName = entry >= 0 ? m_tree.nameOfTag(m_formatting[entry].tag) : m_tree.nameAt(open);
            const int serial = entry >= 0 ? m_formatting[entry].serial : m_open[open].serial;
            if (!outerReported)
                m_tree.reportTag(tag, Problem::CannotBeInside, outerName);
            m_tree.closeFormatting(tag, true);
            // closeFormatting() can leave the outer element in the list, on the stack or both.
            // What is left is taken out by its serial, or the reopening below would bring it back
            // around the new tag.
            if (const int left = m_formatting.indexOf(serial); left >= 0) {
                m_formatting.removeAt(left);
                if (const int i = m_tree.placeOf(tag.id, serial); i >= 0) {
                    m_tree.willAbsorb(m_open[i]);
                    m_tree.removeAt(i);
                }
            }
        }
        m_tree.reopenFormatting();
        m_tree.addFormatting(m_tree.insert(tag));
        return;
    }
    case Kind::Formatting:
        m_tree.reopenFormatting();
        m_tree.addFormatting(m_tree.insert(tag));
        return;
    case Kind::Applet:
        m_tree.reopenFormatting();
        m_tree.insert(tag);
        // The marker stops formatting from outside being reopened inside; the closing tag clears
        // the list back to it.
        m_formatting.addMarker();
        return;
    case Kind::Table:
        // In standards mode "<p><table>" ends the paragraph, so a later </p> finds none open. In
        // quirks mode the table stands inside the paragraph.
        if (!m_quirks)
            closeParagraphInButtonScope(tag);
        m_tree.insert(tag);
        m_mode = Mode::InTable;
        return;
    case Kind::InlineVoid: case Kind::Input: case Kind::Image:
        m_tree.reopenFormatting();
        m_tree.insert(tag);
        return;
    case Kind::OtherVoid:
        m_tree.insert(tag);
        return;
    case Kind::Hr:
        closeParagraphInButtonScope(tag);
        m_tree.insert(tag);
        return;
    case Kind::Textarea: case Kind::Iframe: case Kind::Noembed:
        insertText(tag, Content::Text);
        return;
    case Kind::Xmp:
        closeParagraphInButtonScope(tag);
        m_tree.reopenFormatting();
        insertText(tag, Content::Text);
        return;
    case Kind::Select: {
        m_tree.reopenFormatting();
        // The mode has to be read before it is overwritten, as it tells whether table tags can end
        // this list.
        const bool inTable = m_mode == Mode::InTable || m_mode == Mode::InCaption || m_mode == Mode::InTableBody
                             || m_mode == Mode::InRow || m_mode == Mode::InCell;
        if (m_tree.insert(tag) >= 0)
            m_mode = inTable ? Mode::InSelectInTable : Mode::InSelect;
        return;
    }
    case Kind::Option: case Kind::Optgroup:
        // An option cannot hold another one or a group, so an open one ends here without a report.
        if (m_open.currentIs(known.option))
            m_tree.pop();
        m_tree.reopenFormatting();
        m_tree.insert(tag);
        return;
    case Kind::RubyBase: case Kind::RubyText:
        // The argument names an element to be left open: a ruby text may stand inside an rtc, so
        // that one is spared.
        if (m_open.inScope(known.ruby, Scope::Default))
            m_tree.generateImpliedEndTags(tag.kind() == Kind::RubyText ? known.rtc : -1);
        m_tree.insert(tag);
        return;
    case Kind::Math: case Kind::Svg:
        m_tree.reopenFormatting();
        m_tree.insertForeign(tag, tag.kind() == Kind::Svg ? Namespace::Svg : Namespace::MathMl);
        return;
    case Kind::Caption: case Kind::Colgroup: case Kind::Col: case Kind::Section: case Kind::Tr: case Kind::Cell:
        strayTablePart(tag);
        return;
    default:
        m_tree.reopenFormatting();
        m_tree.insert(tag);
        return;
    }
}

template <typename Text>
void TreeBuilder<Text>::bodyEndTag(const Tag &tag)
{
    const KnownIds &known = m_known;
    // A void element is never open, so its closing tag cannot match anything. Browsers read </br>
    // as <br>, hence the formatting elements are reopened for it.
    if (tag.element.isVoid()) {
        m_tree.ignoreClosing(tag, Scope::Default);
        if (tag.element.name() == "br")
            m_tree.reopenFormatting();
        return;
    }
    switch (tag.kind()) {
    case Kind::Template:
        closeTemplate(tag);
        return;
    case Kind::Body: case Kind::Html:
        closeBody(tag);
        return;
    case Kind::Block: case Kind::Button: case Kind::Pre: case Kind::Li: case Kind::DefinitionPart: case Kind::Applet: {
        // List item scope ends at lists as well, so an </li> inside an inner list does not close
        // the item around that list.
        const Scope scope = tag.kind() == Kind::Li ? Scope::ListItem : Scope::Default;
        const int i = m_open.innermost(tag.id);
        if (!m_open.withinScope(i, scope)) {
            m_tree.ignoreClosing(tag, scope);
            return;
        }
        const bool listItem = tag.kind() == Kind::Li || tag.kind() == Kind::DefinitionPart;
        // The element's own id is spared for list items, as they are among those with implied end
        // tags and would be popped before they could be paired.
        m_tree.generateImpliedEndTags(listItem ? tag.id : -1);
        m_tree.pair(tag, m_tree.popUntil(m_open.innermost(tag.id), &tag));
        if (tag.kind() == Kind::Applet)
            m_formatting.clearToMarker();
        return;
    }
    case Kind::Form:
        closeForm(tag);
        return;
    case Kind::P:
        if (!m_open.inScope(known.p, Scope::Button)) {
            m_tree.ignoreClosing(tag, Scope::Button);
            return;
        }
        closeParagraph(tag);
        return;
    case Kind::Heading:
        closeHeading(tag);
        return;
    case Kind::A: case Kind::Formatting: case Kind::Nobr:
        // When closeFormatting() finds no formatting element to close it returns false, and the
        // tag is treated like that of a plain element.
        if (!m_tree.closeFormatting(tag, false))
            anyOtherEndTag(tag);
        return;
    case Kind::Head:
        // If something other than <body> began the body, this closing tag is right and that
        // something is reported, once. Otherwise the tag may belong to a dropped <head>; only
        // after that is it reported as having nothing to close.
        if (m_bodyBegunBy.start >= 0) {
            if (!m_bodyBegunByReported)
                reportBodyBegun();
        } else if (m_headToAbsorb > 0) {
            --m_headToAbsorb;
        } else {
            m_tree.ignoreClosing(tag, Scope::Special);
        }
        return;
    case Kind::Caption: case Kind::Colgroup: case Kind::Section: case Kind::Tr: case Kind::Cell:
        strayTablePart(tag);
        return;
    default:
        anyOtherEndTag(tag);
        return;
    }
}

template <typename Text>
void TreeBuilder<Text>::anyOtherEndTag(const Tag &tag)
{
    const int i = m_open.innermost(tag.id);
    // A special element in between blocks the closing tag: in "<span><div></span>" the div does,
    // so the tag is ignored and the span stays open.
    if (!m_open.withinScope(i, Scope::Special)) {
        m_tree.ignoreClosing(tag, Scope::Special);
        return;
    }
    m_tree.generateImpliedEndTags(tag.id);
    m_tree.pair(tag, m_tree.popUntil(m_open.innermost(tag.id), &tag));
}

// </body> and </html>: what is still open and needs a closing tag is
// marked here, and stays open for whatever follows.
template <typename Text>
void TreeBuilder<Text>::closeBody(const Tag &tag)
{
    const int body = m_open.innermost(m_known.body);
    if (!m_open.withinScope(body, Scope::Default)) {
        m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    m_tree.reportOpenInside(body, tag);
    // Names the tag that ended the body, for reports on whatever follows it.
    m_endedBy = m_tree.nameOf(tag);
    m_mode = Mode::AfterBody;
    // An </html> without a </body> ends the body first and is then handed to afterBody(), which
    // pairs it with the html element.
    if (tag.kind() == Kind::Body)
        m_tree.pair(tag, m_open[body]);
    else
        afterBody(tag);
}

// </form> closes the form whatever is open inside it, which stays open.
template <typename Text>
void TreeBuilder<Text>::closeForm(const Tag &tag)
{
    // The form is found by its serial and not as the innermost form, so one inside a template is
    // not mistaken for it. m_form is cleared before the checks, so a new form may begin even if
    // this tag closes nothing.
    const int form = m_tree.placeOf(m_known.form, m_form);
    m_form = -1;
    if (!m_open.withinScope(form, Scope::Default)) {
        // In "<form><form></form></form>" the second opening tag is dropped and counted. The first
        // closing tag closes the outer form, and the second finds m_form at -1, takes the count
        // from 1 to 0 and is not reported.
        if (m_formToAbsorb > 0)
            --m_formToAbsorb;
        else
            m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    m_tree.generateImpliedEndTags();
    for (int i = form + 1; i < m_open.size(); ++i)
        m_tree.reportUnclosed(m_open[i], tag, false);
    m_tree.pair(tag, m_open[form]);
    // Takes just the form out of the stack; popUntil() would close the elements above it as well.
    m_tree.removeAt(form);
}

template <typename Text>
void TreeBuilder<Text>::closeHeading(const Tag &tag)
{
    const KnownIds &known = m_known;
    // Any open heading will do, whatever its level. The search is repeated after the implied end
    // tags, so it always works on the current stack.
    const auto innermostHeading = [&] {
        int i = -1;
        for (const int heading : known.headings)
            i = std::max(i, m_open.innermost(heading));
        return i;
    };
    if (!m_open.withinScope(innermostHeading(), Scope::Default)) {
        m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    m_tree.generateImpliedEndTags();
    const OpenElement heading = m_tree.popUntil(innermostHeading(), &tag);
    m_tree.pair(tag, heading);
    // "<h2>x</h3>" closes and pairs the h2 and then reports the h3 for its level, unless the
    // heading has been reported before.
    if (heading.id != tag.id && !heading.reported)
        m_tree.reportTag(tag, Problem::OtherHeading, m_tree.nameOf(heading));
}











template <typename Text>
void TreeBuilder<Text>::inFrameset(const Tag &tag)
{
    const KnownIds &known = m_known;
    if (tag.closing) {
        // The size test keeps the root element from being popped.
        if (tag.kind() != Kind::Frameset || m_open.size() <= 1 || !m_open.currentIs(tag.id)) {
            m_tree.ignoreClosing(tag, Scope::Default);
            return;
        }
        m_tree.pair(tag, m_tree.pop());
        // Framesets nest: only when the closed one was not inside another does the mode change.
        if (!m_open.currentIs(tag.id))
            m_mode = Mode::AfterFrameset;
        return;
    }
    switch (tag.kind()) {
    case Kind::Html:
        inBody(tag);
        return;
    case Kind::Frameset: case Kind::Frame:
        m_tree.insert(tag);
        return;
    case Kind::Noframes:
        headContent(tag);
        return;
    default:
        m_tree.reportTag(tag, Problem::IgnoredInside, m_tree.nameAt(m_open.innermost(known.frameset)));
        return;
    }
}

template <typename Text>
void TreeBuilder<Text>::afterBody(const Tag &tag)
{
    if (!tag.closing && tag.kind() == Kind::Html) {
        inBody(tag);
        return;
    }
    if (tag.closing && tag.kind() == Kind::Html) {
        // The html element is at the bottom of the stack and stays there, so content after the end
        // still has a place to go.
        m_tree.pair(tag, m_open[0]);
        m_endedBy = m_tree.nameOf(tag);
        m_mode = Mode::AfterAfterBody;
        return;
    }
    // Stray content is reported once here and then read as part of the body. The mode is back to
    // InBody, so what follows it is not reported again until the next closing body or html tag.
    reportAfterEnd(tag);
    m_mode = Mode::InBody;
    dispatch(tag);
}

// After </html>, or after a frameset.
template <typename Text>
void TreeBuilder<Text>::afterTheEnd(const Tag &tag)
{
    if (!tag.closing && tag.kind() == Kind::Html) {
        inBody(tag);
        return;
    }
    // The body is still open in this mode, unlike after a frameset, so reading can simply resume
    // in it.
    if (m_mode == Mode::AfterAfterBody) {
        reportAfterEnd(tag);
        m_mode = Mode::InBody;
        dispatch(tag);
        return;
    }
    if (!tag.closing && tag.kind() == Kind::Noframes) {
        headContent(tag);
        return;
    }
    if (m_mode == Mode::AfterFrameset && tag.closing && tag.kind() == Kind::Html) {
        m_tree.pair(tag, m_open[0]);
        m_mode = Mode::AfterAfterFrameset;
        return;
    }
    // The outermost frameset has already left the stack, so its name cannot be looked up there and
    // is written out.
    if (tag.closing)
        m_tree.ignoreClosing(tag, Scope::Default);
    else
        m_tree.reportTag(tag, Problem::IgnoredInside, QStringLiteral("frameset"));
}

// Whether the tag is read by the rules of SVG and MathML.
template <typename Text>
bool TreeBuilder<Text>::readAsForeign(const Tag &tag) const
{
    if (m_open.isEmpty())
        return false;
    const OpenElement &current = m_open.current();
    if (current.ns == Namespace::Html)
        return false;
    // Closing tags go to foreignContent() even at an integration point, because it can tell
    // whether they close something foreign or belong to HTML.
    if (tag.closing)
        return true;
    const Text name = m_text.sliced(tag.token->nameStart, tag.token->nameLength);
    // Inside such an element, for example an SVG title or a MathML mi, opening tags are HTML,
    // except these two, which remain MathML.
    if (current.textIntegration && !spells(name, "mglyph") && !spells(name, "malignmark"))
        return false;
    // An svg directly inside annotation-xml starts a new SVG part by the HTML rules. The 1 skips
    // the '<' of the open element's tag.
    if (current.ns == Namespace::MathMl && tag.kind() == Kind::Svg
        && endOfName(m_text, current.tag.start + 1, "annotation-xml") >= 0)
        return false;
    return !current.htmlIntegration;
}

// The HTML start tags that close the SVG or MathML they stand in (<p>,
// <div>, <font color>).
template <typename Text>
bool TreeBuilder<Text>::leavesForeignContent(const Tag &tag) const
{
    if (tag.element.has(Element::LeavesForeign))
        return true;
    if (tag.element.name() != "font")
        return false;
    // A font without any of these attributes stays a foreign element.
    for (const std::string_view attribute : {"color", "face", "size"}) {
        if (TagScanner<Text>::attributeValue(m_text, *tag.token, attribute))
            return true;
    }
    return false;
}

template <typename Text>
void TreeBuilder<Text>::foreignContent(const Tag &tag)
{
    if (!tag.closing) {
        if (!leavesForeignContent(tag)) {
            // The style sheet of an SVG is read as one.
            if (m_tree.insertForeign(tag, m_open.current().ns) >= 0
                && spells(m_text.sliced(tag.token->nameStart, tag.token->nameLength), "style"))
                m_content = Content::Text;
            return;
        }
        QString outermost;
        // Pops up to the nearest HTML element or integration point, where HTML may stand again.
        // The last one popped is the outermost, and that is the name reported.
        while (!m_open.isEmpty() && m_open.current().ns != Namespace::Html && !m_open.current().htmlIntegration
               && !m_open.current().textIntegration) {
            const OpenElement closed = m_tree.pop();
            outermost = m_tree.nameOf(closed);
            m_tree.willAbsorb(closed);
        }
        m_tree.reportTag(tag, Problem::CannotBeInside, outermost);
        // Calls dispatch() and not process(), as the tag has been settled to be HTML.
        dispatch(tag);
        return;
    }
    // A closing tag closes the innermost SVG or MathML element of its name
    // inside the innermost HTML one; any other is read as HTML.
    const int i = m_open.innermost(tag.id, Namespace::Svg);
    // The element must lie above the innermost HTML one. For "<p><svg><g></g>" it does and the g
    // is popped; for "</p>" in the same place i is -1 and the HTML rules decide.
    if (i >= 0 && i > m_open.innermostHtml()) {
        m_tree.pair(tag, m_tree.popUntil(i, &tag));
        return;
    }
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::insertText(const Tag &tag, Content content)
{
    // If nothing was inserted there is no element to hold the text, so m_content stays Markup and
    // the page is read on as tags.
    if (m_tree.insert(tag) >= 0)
        m_content = content;
}

// A paragraph must be open, which callers check by button scope. A closing tag as cause is the
// paragraph's own and gets paired; an opening one merely pushes the paragraph out.
template <typename Text>
void TreeBuilder<Text>::closeParagraph(const Tag &cause)
{
    m_tree.generateImpliedEndTags(m_known.p);
    const OpenElement paragraph = m_tree.popUntil(m_open.innermost(m_known.p), &cause);
    if (cause.closing)
        m_tree.pair(cause, paragraph);
}

template <typename Text>
void TreeBuilder<Text>::closeParagraphInButtonScope(const Tag &cause)
{
    // "<p>a<div>" closes the paragraph, but "<p><button><div>" does not, since the button bounds
    // the search.
    if (m_open.inScope(m_known.p, Scope::Button))
        closeParagraph(cause);
}



template <typename Text>
void TreeBuilder<Text>::closeTemplate(const Tag &tag)
{
    // Only presence on the stack counts, not scope: whatever stands inside the template is closed
    // with it.
    const int i = m_open.innermost(m_known.templ);
    if (i < 0) {
        m_tree.ignoreClosing(tag, Scope::Default);
        return;
    }
    m_tree.generateImpliedEndTags();
    m_tree.pair(tag, m_tree.popUntil(m_open.innermost(m_known.templ), &tag));
    m_formatting.clearToMarker();
    // Opening the template set the mode to InBody without saving the old one, so it is worked out
    // again from the stack. For a template in the head that gives InHead.
    resetMode();
}

// How the tags after the innermost table part, select list or body are read.
template <typename Text>
void TreeBuilder<Text>::resetMode()
{
    const int i = m_open.scopeEnd(Scope::Mode);
    if (i < 0) {
        m_mode = Mode::InBody;
        return;
    }
    switch (m_open[i].element.kind()) {
    case Kind::Select: {
        const int table = m_open.innermost(m_known.table);
        // A table below the select on the stack surrounds it, and then table tags have to be able
        // to end the list.
        m_mode = table >= 0 && table < i ? Mode::InSelectInTable : Mode::InSelect;
        return;
    }
    case Kind::Cell: m_mode = Mode::InCell; return;
    case Kind::Tr: m_mode = Mode::InRow; return;
    case Kind::Section: m_mode = Mode::InTableBody; return;
    case Kind::Caption: m_mode = Mode::InCaption; return;
    case Kind::Colgroup: m_mode = Mode::InColumnGroup; return;
    case Kind::Table: m_mode = Mode::InTable; return;
    case Kind::Head: m_mode = Mode::InHead; return;
    case Kind::Frameset: m_mode = Mode::InFrameset; return;
    // With only html open, m_headSeen decides whether a head may still come or has already been
    // closed.
    case Kind::Html: m_mode = m_headSeen ? Mode::AfterHead : Mode::BeforeHead; return;
    default: m_mode = Mode::InBody; return;
    }
}

// Marks and pairs.

template <typename Text>
void TreeBuilder<Text>::reportAfterEnd(const Tag &tag)
{
    // m_endedBy is the last closing head, body or html tag that was accepted.
    m_tree.reportTag(tag, tag.closing ? Problem::ClosingAfterEnd : Problem::AfterEnd, m_endedBy);
}

// Callers make sure that a beginning is recorded and not yet reported. The flag is kept apart from
// the record because </head> reports but leaves the record for a <body> still to come.
template <typename Text>
void TreeBuilder<Text>::reportBodyBegun()
{
    if (m_bodyBegunByText)
        m_tree.report(m_bodyBegunBy, Problem::TextBeginsBody, QString());
    else
        m_tree.report(m_bodyBegunBy, Problem::BeginsBody, m_tree.nameOfTag(m_bodyBegunBy));
    m_bodyBegunByReported = true;
}

template <typename Text>
void TreeBuilder<Text>::finish()
{
    // Trailing text can still open the body, so it has to be handled before the open elements are
    // reported. The end of an unclosed script or title is no such text.
    if (m_mode != Mode::InText)
        text(m_textEnd, sizeOf(m_text));
    m_tree.reportOpenAtEnd();
}

template <typename Text>
Text TreeBuilder<Text>::innermostName(int upTo)
{
    // Brings the tree up to a place between two tokens, so that implied or reopened elements count
    // in the answer. This can change the mode, while m_textEnd stays where it was.
    if (upTo > m_textEnd && m_mode != Mode::InText)
        text(m_textEnd, upTo);
    return m_tree.innermostName();
}

// The member templates are defined in this source file, so the two kinds of text in use, UTF-16
// and bytes, must be instantiated here for other files to link.
template class TreeBuilder<QStringView>;
template class TreeBuilder<QByteArrayView>;

} // namespace Html
