#include "TreeBuilder.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Html {

namespace {

std::u16string_view viewOf(QStringView text)
{
    return std::u16string_view(text.utf16(), static_cast<size_t>(text.size()));
}

std::string_view viewOf(QByteArrayView text)
{
    return std::string_view(text.data(), static_cast<size_t>(text.size()));
}

} // namespace

const KnownIds &KnownIds::get()
{
    static const KnownIds known = [] {
        KnownIds k{};
        const auto id = Element::indexOf;
        k = KnownIds{id("html"), id("head"), id("body"), id("p"), id("li"), id("dd"), id("dt"), id("button"),
                     id("table"), id("td"), id("th"), id("tr"), id("tbody"), id("thead"), id("tfoot"),
                     id("caption"), id("colgroup"), id("select"), id("option"), id("optgroup"), id("form"),
                     id("a"), id("nobr"), id("ruby"), id("rtc"), id("template"),
                     {id("h1"), id("h2"), id("h3"), id("h4"), id("h5"), id("h6")}};
        return k;
    }();
    return known;
}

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
    std::string lower;
    lower.reserve(doctype.size());
    for (const char c : doctype)
        lower += asciiLower(c);
    size_t pos = 9;  // after "<!doctype"
    const auto skipSpaces = [&] {
        while (pos < lower.size() && isSpace(lower[pos]))
            ++pos;
    };
    const auto word = [&] {
        const size_t start = pos;
        while (pos < lower.size() && !isSpace(lower[pos]) && lower[pos] != '>')
            ++pos;
        return lower.substr(start, pos - start);
    };
    // A quoted identifier; nullopt when there is none, "\1" when its quotes do not close.
    const auto quoted = [&]() -> std::optional<std::string> {
        skipSpaces();
        if (pos >= lower.size() || (lower[pos] != '"' && lower[pos] != '\''))
            return std::nullopt;
        const char quote = lower[pos++];
        const size_t end = lower.find_first_of(std::string{quote, '>'}, pos);
        if (end == std::string::npos || lower[end] != quote)
            return std::string("\1");
        const std::string id = lower.substr(pos, end - pos);
        pos = end + 1;
        return id;
    };
    skipSpaces();
    if (word() != "html")
        return true;
    skipSpaces();
    const std::string keyword = word();
    std::optional<std::string> publicId;
    std::optional<std::string> systemId;
    if (keyword == "public") {
        publicId = quoted();
        if (!publicId)
            return true;
        systemId = quoted();
    } else if (keyword == "system") {
        systemId = quoted();
        if (!systemId)
            return true;
    }
    if (publicId == "\1" || systemId == "\1")
        return true;
    if (systemId == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")
        return true;
    if (!publicId)
        return false;
    const std::string &id = *publicId;
    if (id == "-//w3o//dtd w3 html strict 3.0//en//" || id == "-/w3c/dtd html 4.0 transitional/en" || id == "html")
        return true;
    for (const std::string_view prefix : quirksPrefixes) {
        if (id.starts_with(prefix))
            return true;
    }
    return !systemId
        && (id.starts_with("-//w3c//dtd html 4.01 frameset//") || id.starts_with("-//w3c//dtd html 4.01 transitional//"));
}

} // namespace

template <typename Text>
TreeBuilder<Text>::TreeBuilder(Text text, PageStructure::Marks *tags, Problems *problems)
    : m_text(text), m_tags(tags), m_problems(problems), m_known(KnownIds::get())
{
    m_elements.reserve(static_cast<size_t>(Element::count()) + 16);
    for (int i = 0; i < Element::count(); ++i)
        m_elements.push_back(Element::at(i));
}

template <typename Text>
int TreeBuilder<Text>::idOf(Text name, Element &element)
{
    const auto key = viewOf(name);
    // A page uses few names over and over: the last of each kind is at hand
    // without hashing the whole name.
    RecentName &recent = m_recentNames[static_cast<size_t>(
        (key.size() * 31 + static_cast<size_t>(asciiLower(key.front())) * 7 + static_cast<size_t>(asciiLower(key.back())))
        % m_recentNames.size())];
    if (recent.id >= 0 && (recent.key == key || NameEqual<Unit>()(recent.key, key))) {
        element = m_elements[static_cast<size_t>(recent.id)];
        return recent.id;
    }
    auto found = m_ids.find(key);
    if (found == m_ids.end()) {
        Element named = Element::named(name);
        int id = named.index();
        if (id < 0) {
            id = static_cast<int>(m_elements.size());
            m_elements.push_back(named);
        }
        found = m_ids.emplace(std::basic_string<Unit>(key), id).first;
    }
    recent = RecentName{found->first, found->second};
    element = m_elements[static_cast<size_t>(found->second)];
    return found->second;
}

template <typename Text>
Content TreeBuilder<Text>::take(const Token &token)
{
    if (token.start > m_textEnd && m_mode != Mode::InText)
        text(m_textEnd, token.start);
    m_textEnd = std::max(m_textEnd, token.end);
    if (token.kind == Token::Declaration) {
        declaration(token);
        return Content::Markup;
    }
    if (token.kind != Token::OpeningTag && token.kind != Token::ClosingTag)
        return Content::Markup;
    const int mark = m_tags ? m_tags->add(token.start, token.end) : -1;
    // A browser drops a tag that the page ends in.
    if (!token.terminated)
        return Content::Markup;
    Element element;
    const int id = idOf(m_text.sliced(token.nameStart, token.nameLength), element);
    const Tag tag{&token, token.kind == Token::ClosingTag, id, element, mark};
    m_tag = &tag;
    m_inserted = -1;
    m_content = Content::Markup;
    m_tagReported = false;
    m_lowest = m_open.size();
    process(tag);
    if (!tag.closing && token.selfClosing && m_inserted >= 0) {
        // The slash closes nothing in HTML: the element stays open.
        int i = m_open.size() - 1;
        while (i >= 0 && m_open[i].serial != m_inserted)
            --i;
        if (m_xhtml) {
            if (i >= 0 && i == m_open.size() - 1)
                pop();
            m_content = Content::Markup;
        } else {
            report(tag.range(), Problem::SelfClosing, nameOf(tag));
            if (i >= 0) {
                m_open[i].reported = true;
                if (const int entry = m_formatting.indexOf(m_inserted); entry >= 0)
                    m_formatting[entry].reported = true;
            }
        }
    }
    // Closing tags that may come for what this tag closed quietly.
    for (Absorbed &absorbed : m_newlyAbsorbed) {
        absorbed.depth = m_lowest;
        m_absorbed.push_back(absorbed);
    }
    m_newlyAbsorbed.clear();
    constexpr size_t mostAbsorbed = 32;
    if (m_absorbed.size() > mostAbsorbed)
        m_absorbed.erase(m_absorbed.begin(), m_absorbed.end() - mostAbsorbed);
    m_tag = nullptr;
    if (m_content != Content::Markup) {
        m_originalMode = m_mode;
        m_mode = Mode::InText;
    }
    return m_content;
}

template <typename Text>
void TreeBuilder<Text>::process(const Tag &tag)
{
    if (m_mode == Mode::InText) {
        // The closing tag of a script, a style, a title...
        if (tag.closing && !m_open.isEmpty()) {
            pair(tag, m_open.current());
            pop();
        }
        m_mode = m_originalMode;
        return;
    }
    if (!m_open.isEmpty() && m_open.current().ns != Namespace::Html && readAsForeign(tag))
        foreignContent(tag);
    else
        dispatch(tag);
}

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
    const auto firstNonSpace = [&] {
        int pos = from;
        // A byte order mark at the start is no text.
        if (pos == 0) {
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
    case Mode::InBody: case Mode::InCell: case Mode::InCaption:
        reopenFormatting();
        return;
    case Mode::InTable: case Mode::InTableBody: case Mode::InRow:
        if (firstNonSpace() < to)
            reopenFormatting();
        return;
    case Mode::InColumnGroup:
        if (firstNonSpace() < to && m_open.currentIs(m_known.colgroup)) {
            pop();
            m_mode = Mode::InTable;
            reopenFormatting();
        }
        return;
    case Mode::AfterBody: case Mode::AfterAfterBody:
        if (firstNonSpace() < to) {
            m_mode = Mode::InBody;
            reopenFormatting();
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
    if (m_mode == Mode::Initial)
        m_quirks = true;
    if (m_mode <= Mode::BeforeHtml)
        insertImplied("html");
    if (m_mode <= Mode::BeforeHead) {
        insertImplied("head");
        m_headSeen = true;
    }
    if (m_mode <= Mode::InHead && m_open.currentIs(m_known.head))
        pop();
    insertImplied("body");
    m_mode = Mode::InBody;
    // The text's first word, whole characters of it.
    int end = start;
    while (end < to && end - start < 64 && !isSpace(unitAt(m_text, end)))
        ++end;
    if constexpr (std::is_same_v<Text, QByteArrayView>) {
        while (end < to && (static_cast<unsigned char>(unitAt(m_text, end)) & 0xC0) == 0x80)
            ++end;
    } else {
        if (end < to && QChar::isLowSurrogate(unitAt(m_text, end)))
            ++end;
    }
    m_bodyBegunBy = Range{start, end - start};
    m_bodyBegunByText = true;
}

template <typename Text>
void TreeBuilder<Text>::declaration(const Token &token)
{
    if (m_mode != Mode::Initial)
        return;
    if (startsWith(m_text, "<?xml", token.start) && isSpace(unitAt(m_text, std::min(token.start + 5, token.end - 1)))) {
        m_xhtml = true;
        return;
    }
    if (endOfName(m_text, token.start + 2, "doctype") < 0 || unitAt(m_text, token.start + 1) != '!')
        return;
    std::string doctype;
    for (int pos = token.start; pos < token.end; ++pos) {
        const auto c = unitAt(m_text, pos);
        doctype += c >= 0 && c < 0x80 ? static_cast<char>(c) : '?';
    }
    m_quirks = isQuirksDoctype(doctype);
    m_mode = Mode::BeforeHtml;
}

template <typename Text>
void TreeBuilder<Text>::initial(const Tag &tag)
{
    m_quirks = true;
    m_mode = Mode::BeforeHtml;
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::beforeHtml(const Tag &tag)
{
    const bool passes = tag.kind() == Kind::Head || tag.kind() == Kind::Body || tag.kind() == Kind::Html
                        || tag.element.name() == "br";
    if (!tag.closing && tag.kind() == Kind::Html) {
        insert(tag);
        const std::optional<Text> ns = TagScanner<Text>::attributeValue(m_text, *tag.token, "xmlns");
        constexpr std::string_view xhtml = "http://www.w3.org/1999/xhtml";
        if (ns && sizeOf(*ns) == static_cast<int>(xhtml.size()) && startsWith(*ns, xhtml, 0))
            m_xhtml = true;
        m_mode = Mode::BeforeHead;
        return;
    }
    if (tag.closing && !passes) {
        ignoreClosing(tag, Scope::Default);
        return;
    }
    insertImplied("html");
    m_mode = Mode::BeforeHead;
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::beforeHead(const Tag &tag)
{
    const bool passes = tag.kind() == Kind::Head || tag.kind() == Kind::Body || tag.kind() == Kind::Html
                        || tag.element.name() == "br";
    if (!tag.closing && tag.kind() == Kind::Html) {
        inBody(tag);
        return;
    }
    if (!tag.closing && tag.kind() == Kind::Head) {
        insert(tag);
        m_headSeen = true;
        m_mode = Mode::InHead;
        return;
    }
    if (tag.closing && !passes) {
        ignoreClosing(tag, Scope::Default);
        return;
    }
    insertImplied("head");
    m_headSeen = true;
    m_mode = Mode::InHead;
    dispatch(tag);
}

// The elements that belong in the head, wherever they stand.
template <typename Text>
bool TreeBuilder<Text>::headContent(const Tag &tag)
{
    if (tag.closing) {
        if (tag.kind() != Kind::Template)
            return false;
        closeTemplate(tag);
        return true;
    }
    switch (tag.kind()) {
    case Kind::HeadVoid:
        insert(tag);
        return true;
    case Kind::Title: case Kind::Noscript: case Kind::Noframes: case Kind::Style: case Kind::Script:
        insertText(tag, tag.element.content());
        return true;
    case Kind::Template:
        insert(tag);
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
    if (tag.kind() == Kind::Head) {
        if (!tag.closing) {
            report(tag.range(), Problem::IgnoredInside, nameOf(tag), nameAt(m_open.innermost(m_known.head)));
        } else if (m_open.currentIs(m_known.head)) {
            pair(tag, m_open.current());
            pop();
            m_endedBy = nameOf(tag);
            m_mode = Mode::AfterHead;
        }
        return;
    }
    if (tag.closing && tag.kind() != Kind::Body && tag.kind() != Kind::Html && tag.element.name() != "br") {
        ignoreClosing(tag, Scope::Default);
        return;
    }
    if (m_open.currentIs(m_known.head))
        pop();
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
            insert(tag);
            m_mode = Mode::InBody;
            return;
        case Kind::Frameset:
            insert(tag);
            m_mode = Mode::InFrameset;
            return;
        case Kind::HeadVoid: case Kind::Noframes: case Kind::Script: case Kind::Style: case Kind::Template:
        case Kind::Title:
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
        ignoreClosing(tag, Scope::Default);
        return;
    }
    insertImplied("body");
    m_mode = Mode::InBody;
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

template <typename Text>
void TreeBuilder<Text>::bodyStartTag(const Tag &tag)
{
    const KnownIds &known = m_known;
    switch (tag.kind()) {
    case Kind::Html: case Kind::Frameset: case Kind::Frame:
        report(tag.range(), Problem::IgnoredInside, nameOf(tag), nameAt(m_open.innermost(known.body)));
        return;
    case Kind::Head:
        report(tag.range(), Problem::IgnoredInside, nameOf(tag), nameAt(m_open.innermost(known.body)));
        ++m_headToAbsorb;
        return;
    case Kind::HeadVoid: case Kind::Noframes: case Kind::Script: case Kind::Style: case Kind::Template:
    case Kind::Title: case Kind::Noscript:
        headContent(tag);
        return;
    case Kind::Body:
        if (m_bodyBegunBy.start >= 0) {
            if (!m_bodyBegunByReported)
                reportBodyBegun();
            m_bodyBegunBy.start = -1;
        } else {
            report(tag.range(), Problem::IgnoredInside, nameOf(tag), nameAt(m_open.innermost(known.body)));
        }
        return;
    case Kind::Block: case Kind::P: case Kind::Pre:
        closeParagraphInButtonScope(tag);
        insert(tag);
        return;
    case Kind::Heading:
        closeParagraphInButtonScope(tag);
        if (m_open.current().ns == Namespace::Html && m_open.current().element.has(Element::HeadingName)) {
            reportUnclosed(m_open.current(), tag);
            pop();
        }
        insert(tag);
        return;
    case Kind::Form:
        if (m_form >= 0 && m_open.innermost(known.templ) < 0) {
            report(tag.range(), Problem::IgnoredInside, nameOf(tag), m_formName);
            ++m_formToAbsorb;
            return;
        }
        closeParagraphInButtonScope(tag);
        if (insert(tag) >= 0) {
            m_form = m_open.current().serial;
            m_formName = nameOf(tag);
        }
        return;
    case Kind::Li: case Kind::DefinitionPart: {
        const int i = tag.kind() == Kind::Li ? m_open.innermost(known.li) : innermostOf({known.dd, known.dt});
        if (i >= 0 && i >= m_open.scopeEnd(Scope::SpecialButAddressDivP)) {
            generateImpliedEndTags(m_open[i].id);
            popUntil(i, &tag);
        }
        closeParagraphInButtonScope(tag);
        insert(tag);
        return;
    }
    case Kind::Plaintext:
        closeParagraphInButtonScope(tag);
        insertText(tag, Content::AllText);
        return;
    case Kind::Button: {
        const int i = m_open.innermost(known.button);
        if (m_open.withinScope(i, Scope::Default)) {
            if (!m_open[i].reported)
                report(tag.range(), Problem::CannotBeInside, nameOf(tag), nameAt(i));
            generateImpliedEndTags();
            popUntil(m_open.innermost(known.button), nullptr, true);
        }
        reopenFormatting();
        insert(tag);
        return;
    }
    case Kind::A: case Kind::Nobr: {
        // An <a> inside an <a>: the browser closes the outer one first.
        const bool isA = tag.kind() == Kind::A;
        if (!isA)
            reopenFormatting();
        const int entry = isA ? m_formatting.lastAfterMarker(known.a) : -1;
        const int open = isA ? -1 : m_open.innermost(known.nobr);
        if (entry >= 0 || m_open.withinScope(open, Scope::Default)) {
            const bool outerReported = entry >= 0 ? m_formatting[entry].reported : m_open[open].reported;
            const QString outerName = entry >= 0 ? nameOfTag(m_formatting[entry].tag) : nameAt(open);
            const int serial = entry >= 0 ? m_formatting[entry].serial : m_open[open].serial;
            if (!outerReported)
                report(tag.range(), Problem::CannotBeInside, nameOf(tag), outerName);
            adoption(tag, true);
            if (const int left = m_formatting.indexOf(serial); left >= 0) {
                m_formatting.removeAt(left);
                if (const int i = placeOf(tag.id, serial); i >= 0) {
                    willAbsorb(m_open[i]);
                    m_open.removeAt(i);
                    lowerTo(i);
                }
            }
        }
        reopenFormatting();
        addFormatting(insert(tag));
        return;
    }
    case Kind::Formatting:
        reopenFormatting();
        addFormatting(insert(tag));
        return;
    case Kind::Applet:
        reopenFormatting();
        insert(tag);
        m_formatting.addMarker();
        return;
    case Kind::Table:
        if (!m_quirks)
            closeParagraphInButtonScope(tag);
        insert(tag);
        m_mode = Mode::InTable;
        return;
    case Kind::InlineVoid: case Kind::Input: case Kind::Image:
        reopenFormatting();
        insert(tag);
        return;
    case Kind::OtherVoid:
        insert(tag);
        return;
    case Kind::Hr:
        closeParagraphInButtonScope(tag);
        insert(tag);
        return;
    case Kind::Textarea: case Kind::Iframe: case Kind::Noembed:
        insertText(tag, Content::Text);
        return;
    case Kind::Xmp:
        closeParagraphInButtonScope(tag);
        reopenFormatting();
        insertText(tag, Content::Text);
        return;
    case Kind::Select: {
        reopenFormatting();
        const bool inTable = m_mode == Mode::InTable || m_mode == Mode::InCaption || m_mode == Mode::InTableBody
                             || m_mode == Mode::InRow || m_mode == Mode::InCell;
        if (insert(tag) >= 0)
            m_mode = inTable ? Mode::InSelectInTable : Mode::InSelect;
        return;
    }
    case Kind::Option: case Kind::Optgroup:
        if (m_open.currentIs(known.option))
            pop();
        reopenFormatting();
        insert(tag);
        return;
    case Kind::RubyBase: case Kind::RubyText:
        if (m_open.inScope(known.ruby, Scope::Default))
            generateImpliedEndTags(tag.kind() == Kind::RubyText ? known.rtc : -1);
        insert(tag);
        return;
    case Kind::Math: case Kind::Svg:
        reopenFormatting();
        insertForeign(tag, tag.kind() == Kind::Svg ? Namespace::Svg : Namespace::MathMl);
        return;
    case Kind::Caption: case Kind::Colgroup: case Kind::Col: case Kind::Section: case Kind::Tr: case Kind::Cell:
        strayTablePart(tag);
        return;
    default:
        reopenFormatting();
        insert(tag);
        return;
    }
}

template <typename Text>
void TreeBuilder<Text>::bodyEndTag(const Tag &tag)
{
    const KnownIds &known = m_known;
    if (tag.element.isVoid()) {
        ignoreClosing(tag, Scope::Default);
        if (tag.element.name() == "br")
            reopenFormatting();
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
        const Scope scope = tag.kind() == Kind::Li ? Scope::ListItem : Scope::Default;
        const int i = m_open.innermost(tag.id);
        if (!m_open.withinScope(i, scope)) {
            ignoreClosing(tag, scope);
            return;
        }
        const bool listItem = tag.kind() == Kind::Li || tag.kind() == Kind::DefinitionPart;
        generateImpliedEndTags(listItem ? tag.id : -1);
        pair(tag, popUntil(m_open.innermost(tag.id), &tag));
        if (tag.kind() == Kind::Applet)
            m_formatting.clearToMarker();
        return;
    }
    case Kind::Form:
        closeForm(tag);
        return;
    case Kind::P:
        if (!m_open.inScope(known.p, Scope::Button)) {
            ignoreClosing(tag, Scope::Button);
            return;
        }
        closeParagraph(tag);
        return;
    case Kind::Heading:
        closeHeading(tag);
        return;
    case Kind::A: case Kind::Formatting: case Kind::Nobr:
        adoption(tag, false);
        return;
    case Kind::Head:
        if (m_bodyBegunBy.start >= 0) {
            if (!m_bodyBegunByReported)
                reportBodyBegun();
        } else if (m_headToAbsorb > 0) {
            --m_headToAbsorb;
        } else {
            ignoreClosing(tag, Scope::Special);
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
    if (!m_open.withinScope(i, Scope::Special)) {
        ignoreClosing(tag, Scope::Special);
        return;
    }
    generateImpliedEndTags(tag.id);
    pair(tag, popUntil(m_open.innermost(tag.id), &tag));
}

// </body> and </html>: what is still open and needs a closing tag is
// marked here, and stays open for whatever follows.
template <typename Text>
void TreeBuilder<Text>::closeBody(const Tag &tag)
{
    const int body = m_open.innermost(m_known.body);
    if (!m_open.withinScope(body, Scope::Default)) {
        ignoreClosing(tag, Scope::Default);
        return;
    }
    for (int i = std::max(body + 1, m_bodyChecked); i < m_open.size(); ++i)
        reportUnclosed(m_open[i], tag, false);
    m_bodyChecked = m_open.size();
    m_endedBy = nameOf(tag);
    m_mode = Mode::AfterBody;
    if (tag.kind() == Kind::Body)
        pair(tag, m_open[body]);
    else
        afterBody(tag);
}

// </form> closes the form whatever is open inside it, which stays open.
template <typename Text>
void TreeBuilder<Text>::closeForm(const Tag &tag)
{
    const int form = placeOf(m_known.form, m_form);
    m_form = -1;
    if (!m_open.withinScope(form, Scope::Default)) {
        if (m_formToAbsorb > 0)
            --m_formToAbsorb;
        else
            ignoreClosing(tag, Scope::Default);
        return;
    }
    generateImpliedEndTags();
    for (int i = form + 1; i < m_open.size(); ++i)
        reportUnclosed(m_open[i], tag, false);
    pair(tag, m_open[form]);
    m_open.removeAt(form);
    lowerTo(form);
}

template <typename Text>
void TreeBuilder<Text>::closeHeading(const Tag &tag)
{
    const KnownIds &known = m_known;
    const auto innermostHeading = [&] {
        int i = -1;
        for (const int heading : known.headings)
            i = std::max(i, m_open.innermost(heading));
        return i;
    };
    if (!m_open.withinScope(innermostHeading(), Scope::Default)) {
        ignoreClosing(tag, Scope::Default);
        return;
    }
    generateImpliedEndTags();
    const OpenElement heading = popUntil(innermostHeading(), &tag);
    pair(tag, heading);
    if (heading.id != tag.id && !heading.reported)
        report(tag.range(), Problem::OtherHeading, nameOf(tag), nameOf(heading));
}

// The closing tag of a formatting element (B, A, FONT): the browser closes
// the element even across what is open inside it, and opens again inside
// a block (a P, a DIV) what it had to close around it. Quietly, for an
// <a> inside an <a>, nothing is marked.
template <typename Text>
void TreeBuilder<Text>::adoption(const Tag &tag, bool quietly)
{
    // Most often the element is the innermost one: it just closes.
    if (!quietly && m_open.currentIs(tag.id)) {
        const int entry = m_formatting.lastAfterMarker(tag.id);
        if (entry < 0 || m_formatting[entry].serial == m_open.current().serial) {
            if (entry >= 0) {
                m_formatting.removeAt(entry);
                m_open.current().formatting = false;
            }
            pair(tag, m_open.current());
            pop();
            return;
        }
    }
    bool crossed = false;
    for (int round = 0; round < 8; ++round) {
        const int entry = m_formatting.lastAfterMarker(tag.id);
        if (entry < 0) {
            if (round == 0 && !quietly)
                anyOtherEndTag(tag);
            return;
        }
        const FormattingEntry formatting = m_formatting[entry];
        const int f = formatting.open ? placeOf(tag.id, formatting.serial) : -1;
        if (f < 0) {
            // Closed too early already, and not opened again since.
            m_formatting.removeAt(entry);
            if (!quietly && round == 0) {
                if (!formatting.reported && !absorb(tag))
                    report(tag.range(), Problem::NothingToClose, nameOf(tag));
                pairMarks(tag.mark, formatting.mark);
            }
            return;
        }
        if (!m_open.withinScope(f, Scope::Default)) {
            if (!quietly)
                ignoreClosing(tag, Scope::Default);
            return;
        }
        int block = -1;
        for (int i = f + 1; i < m_open.size(); ++i) {
            if (m_open.endsScope(i, Scope::Special)) {
                block = i;
                break;
            }
        }
        if (block < 0) {
            m_formatting.removeAt(entry);
            const OpenElement closed = popUntil(f, quietly ? nullptr : &tag, quietly);
            if (!quietly && !crossed)
                pair(tag, closed);
            return;
        }
        if (!quietly && !crossed) {
            if (!formatting.reported)
                report(tag.range(), Problem::Crosses, nameOf(tag), nameAt(block));
            pairMarks(tag.mark, formatting.mark);
        }
        crossed = true;
        // Moving the element inside the block renumbers all that is open
        // inside it: past a few dozen elements (a page nested that deep in
        // one block is no page anyone writes) the element just closes.
        constexpr int mostMoved = 64;
        if (m_open.size() - block > mostMoved) {
            m_formatting.removeAt(entry);
            m_open.removeAt(f);
            lowerTo(f);
            return;
        }
        // The formatting elements just around the block stay open, the
        // others between go; the element itself goes inside the block.
        std::vector<OpenElement> rebuilt;
        int counter = 0;
        for (int i = block - 1; i > f; --i) {
            ++counter;
            int nodeEntry = m_open[i].formatting ? m_formatting.indexOf(m_open[i].serial) : -1;
            if (counter > 3 && nodeEntry >= 0) {
                m_formatting.removeAt(nodeEntry);
                nodeEntry = -1;
            }
            if (nodeEntry < 0)
                willAbsorb(m_open[i]);
            else
                rebuilt.push_back(m_open[i]);
        }
        std::reverse(rebuilt.begin(), rebuilt.end());
        rebuilt.push_back(m_open[block]);
        rebuilt.push_back(m_open[f]);
        for (int i = block + 1; i < m_open.size(); ++i)
            rebuilt.push_back(m_open[i]);
        m_open.replaceFrom(f, std::move(rebuilt));
        lowerTo(f);
    }
}

// A table part outside any table: as in a table, it closes the cell, row
// or section before it.
template <typename Text>
void TreeBuilder<Text>::strayTablePart(const Tag &tag)
{
    const KnownIds &known = m_known;
    const auto close = [&](std::initializer_list<int> names) {
        const int i = innermostOf(names);
        if (i >= 0 && m_open[i].stray && m_open.withinScope(i, Scope::Table)) {
            generateImpliedEndTags();
            popUntil(innermostOf(names), &tag);
        }
    };
    const Kind kind = tag.kind();
    if (!tag.closing) {
        if (kind != Kind::Col) {
            close({known.td, known.th});
            if (kind != Kind::Cell)
                close({known.tr});
            if (kind != Kind::Cell && kind != Kind::Tr)
                close({known.tbody, known.thead, known.tfoot, known.caption, known.colgroup});
        }
        insert(tag, true);
        return;
    }
    const int i = m_open.innermost(tag.id);
    if (i >= 0 && m_open[i].stray && m_open.withinScope(i, Scope::Table)) {
        generateImpliedEndTags(tag.id);
        pair(tag, popUntil(m_open.innermost(tag.id), &tag));
        return;
    }
    ignoreClosing(tag, Scope::Table);
}

template <typename Text>
void TreeBuilder<Text>::inTable(const Tag &tag)
{
    const KnownIds &known = m_known;
    if (!tag.closing) {
        switch (tag.kind()) {
        case Kind::Caption:
            clearTo({Kind::Table, Kind::Template, Kind::Html});
            m_formatting.addMarker();
            insert(tag);
            m_mode = Mode::InCaption;
            return;
        case Kind::Colgroup:
            clearTo({Kind::Table, Kind::Template, Kind::Html});
            insert(tag);
            m_mode = Mode::InColumnGroup;
            return;
        case Kind::Col:
            clearTo({Kind::Table, Kind::Template, Kind::Html});
            insertImplied("colgroup");
            m_mode = Mode::InColumnGroup;
            dispatch(tag);
            return;
        case Kind::Section:
            clearTo({Kind::Table, Kind::Template, Kind::Html});
            insert(tag);
            m_mode = Mode::InTableBody;
            return;
        case Kind::Tr: case Kind::Cell:
            clearTo({Kind::Table, Kind::Template, Kind::Html});
            insertImplied("tbody");
            m_mode = Mode::InTableBody;
            dispatch(tag);
            return;
        case Kind::Table: {
            // A table straight inside a table closes it.
            const int table = m_open.innermost(known.table);
            report(tag.range(), Problem::CannotBeInside, nameOf(tag), nameAt(table));
            if (!m_open.withinScope(table, Scope::Table))
                return;
            popUntil(table, nullptr, true);
            resetMode();
            dispatch(tag);
            return;
        }
        case Kind::Style: case Kind::Script: case Kind::Template:
            headContent(tag);
            return;
        case Kind::Input:
            report(tag.range(), Problem::NotInCell, nameOf(tag), nameAt(m_open.innermost(known.table)));
            insert(tag);
            return;
        case Kind::Form: {
            report(tag.range(), Problem::NotInCell, nameOf(tag), nameAt(m_open.innermost(known.table)));
            if (m_form >= 0 || m_open.innermost(known.templ) >= 0)
                return;
            // The form opens and closes at once: its closing tag later closes nothing.
            if (insert(tag) >= 0) {
                m_form = m_open.current().serial;
                m_formName = nameOf(tag);
                willAbsorb(m_open.current());
                pop();
            }
            return;
        }
        default:
            break;
        }
    } else {
        switch (tag.kind()) {
        case Kind::Table: {
            const int table = m_open.innermost(known.table);
            if (!m_open.withinScope(table, Scope::Table)) {
                ignoreClosing(tag, Scope::Table);
                return;
            }
            pair(tag, popUntil(table, &tag));
            resetMode();
            return;
        }
        case Kind::Body: case Kind::Caption: case Kind::Col: case Kind::Colgroup: case Kind::Html:
        case Kind::Section: case Kind::Cell: case Kind::Tr:
            ignoreClosing(tag, Scope::Table);
            return;
        case Kind::Template:
            headContent(tag);
            return;
        default:
            break;
        }
    }
    // Anything else goes before the table, marked where it opens an element.
    m_fostering = true;
    inBody(tag);
    m_fostering = false;
}

template <typename Text>
void TreeBuilder<Text>::inCaption(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    const bool tablePart = kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                           || kind == Kind::Section || kind == Kind::Cell || kind == Kind::Tr;
    if ((tag.closing && kind == Kind::Caption) || (!tag.closing && tablePart) || (tag.closing && kind == Kind::Table)) {
        const int caption = m_open.innermost(known.caption);
        if (!m_open.withinScope(caption, Scope::Table)) {
            if (tag.closing)
                ignoreClosing(tag, Scope::Table);
            return;
        }
        generateImpliedEndTags();
        const OpenElement closed = popUntil(m_open.innermost(known.caption), &tag);
        m_formatting.clearToMarker();
        m_mode = Mode::InTable;
        if (tag.closing && kind == Kind::Caption)
            pair(tag, closed);
        else
            dispatch(tag);
        return;
    }
    if (tag.closing && (tablePart || kind == Kind::Body || kind == Kind::Html)) {
        ignoreClosing(tag, Scope::Table);
        return;
    }
    inBody(tag);
}

template <typename Text>
void TreeBuilder<Text>::inColumnGroup(const Tag &tag)
{
    const KnownIds &known = m_known;
    if (!tag.closing && tag.kind() == Kind::Html) {
        inBody(tag);
        return;
    }
    if (tag.kind() == Kind::Col) {
        if (tag.closing)
            ignoreClosing(tag, Scope::Table);
        else
            insert(tag);
        return;
    }
    if (tag.kind() == Kind::Template) {
        headContent(tag);
        return;
    }
    if (!m_open.currentIs(known.colgroup)) {
        if (tag.closing)
            ignoreClosing(tag, Scope::Table);
        return;
    }
    const OpenElement colgroup = pop();
    m_mode = Mode::InTable;
    if (tag.closing && tag.kind() == Kind::Colgroup)
        pair(tag, colgroup);
    else
        dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::inTableBody(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    const auto clearToBody = [this] { clearTo({Kind::Section, Kind::Template, Kind::Html}); };
    if (!tag.closing && kind == Kind::Tr) {
        clearToBody();
        insert(tag);
        m_mode = Mode::InRow;
        return;
    }
    if (!tag.closing && kind == Kind::Cell) {
        report(tag.range(), Problem::NotInRow, nameOf(tag), nameAt(m_open.innermost(known.table)));
        clearToBody();
        insertImplied("tr");
        m_mode = Mode::InRow;
        dispatch(tag);
        return;
    }
    if (tag.closing && kind == Kind::Section) {
        if (!m_open.inScope(tag.id, Scope::Table)) {
            ignoreClosing(tag, Scope::Table);
            return;
        }
        clearToBody();
        pair(tag, pop());
        m_mode = Mode::InTable;
        return;
    }
    if ((!tag.closing && (kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup || kind == Kind::Section))
        || (tag.closing && kind == Kind::Table)) {
        if (!m_open.withinScope(innermostOf({known.tbody, known.thead, known.tfoot}), Scope::Table)) {
            if (tag.closing)
                ignoreClosing(tag, Scope::Table);
            return;
        }
        clearToBody();
        pop();
        m_mode = Mode::InTable;
        dispatch(tag);
        return;
    }
    if (tag.closing && (kind == Kind::Body || kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                        || kind == Kind::Html || kind == Kind::Cell || kind == Kind::Tr)) {
        ignoreClosing(tag, Scope::Table);
        return;
    }
    inTable(tag);
}

template <typename Text>
void TreeBuilder<Text>::inRow(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    const auto clearToRow = [this] { clearTo({Kind::Tr, Kind::Template, Kind::Html}); };
    if (!tag.closing && kind == Kind::Cell) {
        clearToRow();
        insert(tag);
        m_mode = Mode::InCell;
        m_formatting.addMarker();
        return;
    }
    if (tag.closing && kind == Kind::Tr) {
        if (!m_open.inScope(known.tr, Scope::Table)) {
            ignoreClosing(tag, Scope::Table);
            return;
        }
        clearToRow();
        pair(tag, pop());
        m_mode = Mode::InTableBody;
        return;
    }
    const bool closesRow = (!tag.closing && (kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                                             || kind == Kind::Section || kind == Kind::Tr))
                           || (tag.closing && (kind == Kind::Table || kind == Kind::Section));
    if (closesRow) {
        if (tag.closing && kind == Kind::Section && !m_open.inScope(tag.id, Scope::Table)) {
            ignoreClosing(tag, Scope::Table);
            return;
        }
        if (!m_open.inScope(known.tr, Scope::Table)) {
            if (tag.closing && kind == Kind::Table)
                ignoreClosing(tag, Scope::Table);
            return;
        }
        clearToRow();
        pop();
        m_mode = Mode::InTableBody;
        dispatch(tag);
        return;
    }
    if (tag.closing && (kind == Kind::Body || kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                        || kind == Kind::Html || kind == Kind::Cell)) {
        ignoreClosing(tag, Scope::Table);
        return;
    }
    inTable(tag);
}

template <typename Text>
void TreeBuilder<Text>::inCell(const Tag &tag)
{
    const KnownIds &known = m_known;
    const Kind kind = tag.kind();
    if (tag.closing && kind == Kind::Cell) {
        if (!m_open.inScope(tag.id, Scope::Table)) {
            ignoreClosing(tag, Scope::Table);
            return;
        }
        generateImpliedEndTags();
        pair(tag, popUntil(m_open.innermost(tag.id), &tag));
        m_formatting.clearToMarker();
        m_mode = Mode::InRow;
        return;
    }
    const bool tablePart = kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                           || kind == Kind::Section || kind == Kind::Cell || kind == Kind::Tr;
    if (!tag.closing && tablePart) {
        if (!m_open.withinScope(innermostOf({known.td, known.th}), Scope::Table))
            return;
        closeCell(tag);
        dispatch(tag);
        return;
    }
    if (tag.closing && (kind == Kind::Body || kind == Kind::Caption || kind == Kind::Col || kind == Kind::Colgroup
                        || kind == Kind::Html)) {
        ignoreClosing(tag, Scope::Table);
        return;
    }
    if (tag.closing && (kind == Kind::Table || kind == Kind::Section || kind == Kind::Tr)) {
        if (!m_open.inScope(tag.id, Scope::Table)) {
            ignoreClosing(tag, Scope::Table);
            return;
        }
        closeCell(tag);
        dispatch(tag);
        return;
    }
    inBody(tag);
}

// A select list holds options and groups of them; what else it holds is
// read as plain elements, as browsers now allow.
template <typename Text>
void TreeBuilder<Text>::inSelect(const Tag &tag)
{
    const KnownIds &known = m_known;
    const int select = m_open.innermost(known.select);
    const bool selectOpen = m_open.withinScope(select, Scope::Table);
    if (!tag.closing) {
        switch (tag.kind()) {
        case Kind::Html:
            inBody(tag);
            return;
        case Kind::Option:
            if (m_open.currentIs(known.option))
                pop();
            insert(tag);
            return;
        case Kind::Optgroup: case Kind::Hr:
            if (m_open.currentIs(known.option))
                pop();
            if (m_open.currentIs(known.optgroup))
                pop();
            insert(tag);
            return;
        case Kind::Select: case Kind::Input: case Kind::Textarea:
            report(tag.range(), Problem::CannotBeInside, nameOf(tag), nameAt(select));
            if (!selectOpen)
                return;
            popUntil(select, nullptr, true);
            resetMode();
            if (tag.kind() != Kind::Select)
                dispatch(tag);
            return;
        case Kind::Script: case Kind::Template:
            headContent(tag);
            return;
        default:
            insert(tag);
            return;
        }
    }
    switch (tag.kind()) {
    case Kind::Optgroup:
        if (m_open.currentIs(known.option) && m_open.size() > 1 && m_open[m_open.size() - 2].id == known.optgroup)
            pop();
        if (m_open.currentIs(known.optgroup))
            pair(tag, pop());
        else
            ignoreClosing(tag, Scope::Default);
        return;
    case Kind::Option:
        if (m_open.currentIs(known.option))
            pair(tag, pop());
        else
            ignoreClosing(tag, Scope::Default);
        return;
    case Kind::Select:
        if (!selectOpen) {
            ignoreClosing(tag, Scope::Table);
            return;
        }
        pair(tag, popUntil(select, &tag));
        resetMode();
        return;
    case Kind::Template:
        headContent(tag);
        return;
    default: {
        const int i = m_open.innermost(tag.id);
        if (i > select && !tag.element.isVoid())
            pair(tag, popUntil(i, &tag));
        else
            ignoreClosing(tag, Scope::Default);
        return;
    }
    }
}

template <typename Text>
void TreeBuilder<Text>::inSelectInTable(const Tag &tag)
{
    const Kind kind = tag.kind();
    const bool tableTag = kind == Kind::Caption || kind == Kind::Table || kind == Kind::Section || kind == Kind::Tr
                          || kind == Kind::Cell;
    if (!tableTag) {
        inSelect(tag);
        return;
    }
    if (tag.closing && !m_open.inScope(tag.id, Scope::Table)) {
        ignoreClosing(tag, Scope::Table);
        return;
    }
    OpenElement select = popUntil(m_open.innermost(m_known.select), &tag);
    reportUnclosed(select, tag);
    resetMode();
    dispatch(tag);
}

template <typename Text>
void TreeBuilder<Text>::inFrameset(const Tag &tag)
{
    const KnownIds &known = m_known;
    if (tag.closing) {
        if (tag.kind() != Kind::Frameset || m_open.size() <= 1 || !m_open.currentIs(tag.id)) {
            ignoreClosing(tag, Scope::Default);
            return;
        }
        pair(tag, pop());
        if (!m_open.currentIs(tag.id))
            m_mode = Mode::AfterFrameset;
        return;
    }
    switch (tag.kind()) {
    case Kind::Html:
        inBody(tag);
        return;
    case Kind::Frameset: case Kind::Frame:
        insert(tag);
        return;
    case Kind::Noframes:
        headContent(tag);
        return;
    default:
        report(tag.range(), Problem::IgnoredInside, nameOf(tag), nameAt(m_open.innermost(tag.id == known.html ? 0 : tag.id)));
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
        pair(tag, m_open[0]);
        m_endedBy = nameOf(tag);
        m_mode = Mode::AfterAfterBody;
        return;
    }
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
        pair(tag, m_open[0]);
        m_mode = Mode::AfterAfterFrameset;
        return;
    }
    if (tag.closing)
        ignoreClosing(tag, Scope::Default);
    else
        report(tag.range(), Problem::IgnoredInside, nameOf(tag), QStringLiteral("frameset"));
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
    if (tag.closing)
        return true;
    const Text name = m_text.sliced(tag.token->nameStart, tag.token->nameLength);
    if (current.textIntegration && !spells(name, "mglyph") && !spells(name, "malignmark"))
        return false;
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
            insertForeign(tag, m_open.current().ns);
            return;
        }
        QString outermost;
        while (!m_open.isEmpty() && m_open.current().ns != Namespace::Html && !m_open.current().htmlIntegration
               && !m_open.current().textIntegration) {
            const OpenElement closed = pop();
            outermost = nameOf(closed);
            willAbsorb(closed);
        }
        report(tag.range(), Problem::CannotBeInside, nameOf(tag), outermost);
        dispatch(tag);
        return;
    }
    // A closing tag closes the innermost SVG or MathML element of its name
    // inside the innermost HTML one; any other is read as HTML.
    const int i = m_open.innermost(tag.id, Namespace::Svg);
    if (i >= 0 && i > m_open.innermostHtml()) {
        pair(tag, popUntil(i, &tag));
        return;
    }
    dispatch(tag);
}

// The steps on the stack of open elements the rules above share.

template <typename Text>
int TreeBuilder<Text>::insert(const Tag &tag, bool stray)
{
    OpenElement element;
    element.tag = tag.range();
    element.mark = tag.mark;
    element.id = tag.id;
    element.serial = m_nextSerial++;
    element.element = tag.element;
    element.stray = stray;
    // One mark a tag: an element whose tag is marked is not marked again as left open.
    element.reported = m_tag && tag.token == m_tag->token && m_tagReported;
    if (m_fostering && !m_open.isEmpty()) {
        const OpenElement &current = m_open.current();
        const Kind kind = current.element.kind();
        if (current.ns == Namespace::Html && !current.stray
            && (kind == Kind::Table || kind == Kind::Section || kind == Kind::Tr)) {
            report(tag.range(), Problem::NotInCell, nameOf(tag), nameAt(m_open.innermost(m_known.table)));
            element.reported = true;
        }
    }
    m_open.push(std::move(element));
    if (tag.element.isVoid()) {
        pop();
        return -1;
    }
    if (m_tag && tag.token == m_tag->token)
        m_inserted = m_open.current().serial;
    return m_open.size() - 1;
}

template <typename Text>
int TreeBuilder<Text>::insertForeign(const Tag &tag, Namespace ns)
{
    OpenElement element;
    element.tag = tag.range();
    element.mark = tag.mark;
    element.id = tag.id;
    element.serial = m_nextSerial++;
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
        if (annotation) {
            const std::optional<Text> encoding = TagScanner<Text>::attributeValue(m_text, *tag.token, "encoding");
            element.htmlIntegration = encoding && (spells(*encoding, "text/html") || spells(*encoding, "application/xhtml+xml"));
        }
    }
    m_open.push(std::move(element));
    // SVG and MathML close an element with "/>".
    if (tag.token->selfClosing) {
        pop();
        return -1;
    }
    // The style sheet of an SVG is read as one.
    if (spells(name, "style"))
        m_content = Content::Text;
    return m_open.size() - 1;
}

template <typename Text>
void TreeBuilder<Text>::insertImplied(std::string_view lowerName)
{
    OpenElement element;
    element.tag = Range{m_tag ? m_tag->token->start : m_textEnd, 0};
    element.id = Element::indexOf(lowerName);
    element.serial = m_nextSerial++;
    element.element = Element::at(element.id);
    m_open.push(std::move(element));
}

template <typename Text>
void TreeBuilder<Text>::insertText(const Tag &tag, Content content)
{
    if (insert(tag) >= 0)
        m_content = content;
}

template <typename Text>
OpenElement TreeBuilder<Text>::pop()
{
    OpenElement element = m_open.pop();
    if (element.formatting) {
        if (const int entry = m_formatting.indexOf(element.serial); entry >= 0)
            m_formatting[entry].open = false;
    }
    lowerTo(m_open.size());
    return element;
}

// The stack changed from place i on.
template <typename Text>
void TreeBuilder<Text>::lowerTo(int i)
{
    m_lowest = std::min(m_lowest, i);
    m_bodyChecked = std::min(m_bodyChecked, i);
    while (!m_absorbed.empty() && m_absorbed.back().depth > m_open.size())
        m_absorbed.pop_back();
}

template <typename Text>
OpenElement TreeBuilder<Text>::popUntil(int i, const Tag *cause, bool quietly)
{
    while (m_open.size() > i + 1) {
        OpenElement closed = pop();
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
void TreeBuilder<Text>::generateImpliedEndTags(int except)
{
    while (!m_open.isEmpty()) {
        const OpenElement &current = m_open.current();
        if (current.ns != Namespace::Html || !current.element.has(Element::ImpliedEnd) || current.id == except)
            return;
        const OpenElement closed = pop();
        if (closed.reported)
            willAbsorb(closed);
    }
}

template <typename Text>
void TreeBuilder<Text>::closeParagraph(const Tag &cause)
{
    generateImpliedEndTags(m_known.p);
    const OpenElement paragraph = popUntil(m_open.innermost(m_known.p), &cause);
    if (cause.closing)
        pair(cause, paragraph);
}

template <typename Text>
void TreeBuilder<Text>::closeParagraphInButtonScope(const Tag &cause)
{
    if (m_open.inScope(m_known.p, Scope::Button))
        closeParagraph(cause);
}

template <typename Text>
void TreeBuilder<Text>::closeCell(const Tag &cause)
{
    generateImpliedEndTags();
    const OpenElement cell = popUntil(innermostOf({m_known.td, m_known.th}), &cause);
    m_formatting.clearToMarker();
    m_mode = Mode::InRow;
    if (cause.closing && cause.id == cell.id)
        pair(cause, cell);
}

// Pops what stands between a table's parts, where it went before the table.
template <typename Text>
void TreeBuilder<Text>::clearTo(std::initializer_list<Kind> kinds)
{
    while (!m_open.isEmpty()) {
        const OpenElement &current = m_open.current();
        if (current.ns == Namespace::Html && !current.stray
            && std::find(kinds.begin(), kinds.end(), current.element.kind()) != kinds.end())
            return;
        willAbsorb(pop());
    }
}

template <typename Text>
void TreeBuilder<Text>::closeTemplate(const Tag &tag)
{
    const int i = m_open.innermost(m_known.templ);
    if (i < 0) {
        ignoreClosing(tag, Scope::Default);
        return;
    }
    generateImpliedEndTags();
    pair(tag, popUntil(m_open.innermost(m_known.templ), &tag));
    m_formatting.clearToMarker();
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
    case Kind::Html: m_mode = m_headSeen ? Mode::AfterHead : Mode::BeforeHead; return;
    default: m_mode = Mode::InBody; return;
    }
}

// The place of the open element named id with serial, or -1.
template <typename Text>
int TreeBuilder<Text>::placeOf(int id, int serial) const
{
    if (serial < 0)
        return -1;
    for (int i = m_open.innermost(id); i >= 0; i = m_open.previousSame(i)) {
        if (m_open[i].serial == serial)
            return i;
    }
    return -1;
}

template <typename Text>
int TreeBuilder<Text>::innermostOf(std::initializer_list<int> names) const
{
    int innermost = -1;
    for (const int name : names)
        innermost = std::max(innermost, m_open.innermost(name));
    return innermost;
}

template <typename Text>
void TreeBuilder<Text>::addFormatting(int i)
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
void TreeBuilder<Text>::reopenFormatting()
{
    const int first = m_formatting.firstToReopen();
    if (first < 0)
        return;
    for (int i = first; i < m_formatting.size(); ++i) {
        FormattingEntry &entry = m_formatting[i];
        OpenElement element;
        element.tag = entry.tag;
        element.mark = entry.mark;
        element.id = entry.id;
        element.serial = entry.serial;
        element.element = entry.element;
        element.reported = entry.reported;
        element.formatting = true;
        m_open.push(std::move(element));
        entry.open = true;
    }
}

// Marks and pairs.

template <typename Text>
void TreeBuilder<Text>::pair(const Tag &closer, const OpenElement &element)
{
    pairMarks(closer.mark, element.mark);
}

template <typename Text>
void TreeBuilder<Text>::pairMarks(int closer, int opener)
{
    // A formatting element opened again may be closed more than once: its tag pairs with the first.
    if (m_tags && closer >= 0 && opener >= 0 && !m_tags->hasPartner(opener))
        m_tags->pair(closer, opener);
}

template <typename Text>
void TreeBuilder<Text>::report(Range range, Problem::Reason reason, const QString &name, const QString &other)
{
    if (!m_problems)
        return;
    // One mark a tag.
    if (m_tag && range.start == m_tag->token->start) {
        if (m_tagReported)
            return;
        m_tagReported = true;
    }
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
void TreeBuilder<Text>::reportUnclosed(OpenElement &element, const Tag &cause, bool closed)
{
    if (element.tag.length == 0 || (element.ns == Namespace::Html && element.element.endTagOptional()))
        return;
    if (!element.reported) {
        report(element.tag, cause.closing ? Problem::NotClosedBefore : Problem::NotClosedBeforeTag, nameOf(element),
               nameOf(cause));
        element.reported = true;
        if (const int entry = element.formatting ? m_formatting.indexOf(element.serial) : -1; entry >= 0)
            m_formatting[entry].reported = true;
    }
    if (closed)
        willAbsorb(element);
}

template <typename Text>
void TreeBuilder<Text>::reportAfterEnd(const Tag &tag)
{
    report(tag.range(), tag.closing ? Problem::ClosingAfterEnd : Problem::AfterEnd, nameOf(tag), m_endedBy);
}

template <typename Text>
void TreeBuilder<Text>::reportBodyBegun()
{
    if (m_bodyBegunByText)
        report(m_bodyBegunBy, Problem::TextBeginsBody, QString());
    else
        report(m_bodyBegunBy, Problem::BeginsBody, nameOfTag(m_bodyBegunBy));
    m_bodyBegunByReported = true;
}

// A closing tag the browser ignores: marked unless it closes, as the page
// meant, an element whose end is marked already.
template <typename Text>
void TreeBuilder<Text>::ignoreClosing(const Tag &tag, Scope scope)
{
    if (tag.element.isVoid()) {
        report(tag.range(), Problem::ClosingNotNeeded, nameOf(tag));
        return;
    }
    if (absorb(tag))
        return;
    int open = m_open.innermost(tag.id);
    if (open < 0)
        open = m_open.innermost(tag.id, Namespace::Svg);
    const int end = m_open.scopeEnd(scope);
    if (open >= 0 && end > open) {
        report(tag.range(), Problem::ClosedFromInside, nameOf(tag), nameAt(end));
        // What it meant to close is not marked again.
        OpenElement &element = m_open[open];
        element.reported = true;
        if (const int entry = element.formatting ? m_formatting.indexOf(element.serial) : -1; entry >= 0)
            m_formatting[entry].reported = true;
        return;
    }
    report(tag.range(), Problem::NothingToClose, nameOf(tag));
}

template <typename Text>
bool TreeBuilder<Text>::absorb(const Tag &tag)
{
    std::erase_if(m_absorbed, [this](const Absorbed &absorbed) { return absorbed.depth > m_open.size(); });
    for (auto it = m_absorbed.rbegin(); it != m_absorbed.rend(); ++it) {
        if (it->id == tag.id) {
            pairMarks(tag.mark, it->mark);
            m_absorbed.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

// An element closed early whose closing tag, coming later, would close
// nothing: that tag goes unmarked, as long as the elements around stay open.
template <typename Text>
void TreeBuilder<Text>::willAbsorb(const OpenElement &element)
{
    if (!element.reported && element.ns == Namespace::Html && element.element.endTagOptional())
        return;
    // A formatting element still listed opens again, and its closing tag closes that.
    if (element.formatting && m_formatting.indexOf(element.serial) >= 0)
        return;
    m_newlyAbsorbed.push_back(Absorbed{element.id, element.mark, 0});
}

template <typename Text>
QString TreeBuilder<Text>::nameOf(const Tag &tag) const
{
    return toQString(m_text.sliced(tag.token->nameStart, tag.token->nameLength));
}

template <typename Text>
QString TreeBuilder<Text>::nameOfTag(Range tag) const
{
    const int start = tag.start + 1;
    int end = start;
    while (end < tag.end() && !isSpace(unitAt(m_text, end)) && unitAt(m_text, end) != '/' && unitAt(m_text, end) != '>')
        ++end;
    return toQString(m_text.sliced(start, end - start));
}

template <typename Text>
QString TreeBuilder<Text>::nameOf(const OpenElement &element) const
{
    if (element.tag.length == 0)
        return QString::fromLatin1(element.element.name().data(), static_cast<qsizetype>(element.element.name().size()));
    return nameOfTag(element.tag);
}

template <typename Text>
QString TreeBuilder<Text>::nameAt(int i) const
{
    return i >= 0 && i < m_open.size() ? nameOf(m_open[i]) : QStringLiteral("html");
}

template <typename Text>
bool TreeBuilder<Text>::inForeignContent() const
{
    return !m_open.isEmpty() && m_open.current().ns != Namespace::Html;
}

template <typename Text>
Text TreeBuilder<Text>::innermostName(int upTo)
{
    if (upTo > m_textEnd && m_mode != Mode::InText)
        text(m_textEnd, upTo);
    for (int i = m_open.size() - 1; i >= 0; --i) {
        const Range tag = m_open[i].tag;
        if (tag.length > 0) {
            int end = tag.start + 1;
            while (end < tag.end() && !isSpace(unitAt(m_text, end)) && unitAt(m_text, end) != '/'
                   && unitAt(m_text, end) != '>')
                ++end;
            return m_text.sliced(tag.start + 1, end - tag.start - 1);
        }
    }
    return Text();
}

template <typename Text>
void TreeBuilder<Text>::finish()
{
    if (m_mode != Mode::InText)
        text(m_textEnd, sizeOf(m_text));
    for (int i = 0; i < m_open.size(); ++i) {
        const OpenElement &element = m_open[i];
        if (element.tag.length == 0 || element.reported)
            continue;
        if (element.ns == Namespace::Html
            && (element.element.endTagOptional() || element.element.kind() == Kind::Plaintext))
            continue;
        report(element.tag, Problem::NotClosedAtEnd, nameOf(element));
    }
    if (m_problems) {
        std::stable_sort(m_problems->m_list.begin(), m_problems->m_list.end(),
                         [](const Problem &a, const Problem &b) { return a.range.start < b.range.start; });
    }
}

template class TreeBuilder<QStringView>;
template class TreeBuilder<QByteArrayView>;

} // namespace Html
