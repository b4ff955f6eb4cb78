#include "TagScanner.h"

#include <algorithm>

namespace Html {

namespace {

// Reads the attributes of a tag from pos, as HTML reads them (values in
// quotes run to the closing quote whatever they hold), calling attribute
// with the stretch of each name and of its value (-1, -1 without one).
// Gives where the tag ends, after its '>', or the end of the text, and
// sets whether it ends in "/>" and whether the text ended first.
template <PageText Text, typename OnAttribute>
int readAttributes(Text text, int pos, bool &selfClosing, bool &terminated, OnAttribute attribute)
{
    const int size = sizeOf(text);
    const auto skipSpaces = [&text, size](int p) {
        while (p < size && tagCharacter(unitAt(text, p)) == TagSpace)
            ++p;
        return p;
    };
    for (;;) {
        pos = skipSpaces(pos);
        if (pos >= size)
            break;
        const UnitOf<Text> c = unitAt(text, pos);
        if (c == '>')
            return pos + 1;
        if (c == '/') {
            if (pos + 1 < size && unitAt(text, pos + 1) == '>') {
                selfClosing = true;
                return pos + 2;
            }
            ++pos;
            continue;
        }
        // An attribute name (its first character may be anything, '=' too).
        const int nameStart = pos;
        ++pos;
        while (pos < size && tagCharacter(unitAt(text, pos)) == 0)
            ++pos;
        const int nameEnd = pos;
        pos = skipSpaces(pos);
        if (pos >= size || unitAt(text, pos) != '=') {
            attribute(nameStart, nameEnd, -1, -1);
            continue;
        }
        pos = skipSpaces(pos + 1);
        if (pos >= size)
            break;
        const UnitOf<Text> quote = unitAt(text, pos);
        if (quote == '"' || quote == '\'') {
            const int closingQuote = indexOf(text, static_cast<char>(quote), pos + 1);
            if (closingQuote < 0)
                break;
            attribute(nameStart, nameEnd, pos + 1, closingQuote);
            pos = closingQuote + 1;
        } else {
            const int valueStart = pos;
            while (pos < size && (tagCharacter(unitAt(text, pos)) & (TagSpace | TagEnd)) == 0)
                ++pos;
            attribute(nameStart, nameEnd, valueStart, pos);
        }
    }
    terminated = false;
    return size;
}

template <PageText Text>
bool endsName(Text text, int pos)
{
    if (pos >= sizeOf(text))
        return true;
    return (tagCharacter(unitAt(text, pos)) & (TagSpace | TagSlash | TagEnd)) != 0;
}

} // namespace

template <PageText Text>
int TagScanner<Text>::endOf(std::string_view what, int from) const
{
    const int found = indexOf(m_text, what, from);
    return found < 0 ? -1 : found + static_cast<int>(what.size());
}

template <PageText Text>
bool TagScanner<Text>::next(Token &token)
{
    const int size = sizeOf(m_text);
    if (m_rawTextStart >= 0) {
        const int start = m_rawTextStart;
        m_rawTextStart = -1;
        const int closing = m_rawContent == Content::ScriptText ? closingTagOfScript(start)
                            : m_rawContent == Content::Text     ? closingTagOfText(start, m_rawTextName)
                                                                : -1;
        m_pos = closing < 0 ? size : closing;
        m_closingTagAt = closing;
        if (m_pos > start || closing < 0) {
            token = Token{};
            token.kind = Token::RawText;
            token.start = start;
            token.end = m_pos;
            token.terminated = closing >= 0 || m_rawContent == Content::AllText;
            token.language = m_rawTextLanguage;
            return true;
        }
    }
    while (m_pos < size) {
        const int start = indexOf(m_text, '<', m_pos);
        if (start < 0)
            break;
        m_pos = start + 1;
        if (scanTag(start, token)) {
            m_pos = token.end;
            return true;
        }
    }
    m_pos = size;
    return false;
}

template <PageText Text>
void TagScanner<Text>::readContent(const Token &opening, Content content)
{
    m_rawTextStart = opening.end;
    m_rawContent = content;
    m_rawTextName = m_text.sliced(opening.nameStart, opening.nameLength);
    m_rawTextLanguage = content == Content::ScriptText        ? Token::Script
                        : spells(m_rawTextName, "style")       ? Token::Style
                                                               : Token::NoLanguage;
}

// The token starting at a '<', or false when the '<' is text ("a < b").
template <PageText Text>
bool TagScanner<Text>::scanTag(int start, Token &token)
{
    const int size = sizeOf(m_text);
    const auto until = [size](int end) { return end < 0 ? size : end; };
    token = Token{};
    token.start = start;
    const UnitOf<Text> first = at(start + 1);
    if (first == '!') {
        if (startsWith(m_text, "<!--", start)) {
            token.kind = Token::Comment;
            const int end = endOfComment(start);
            token.end = until(end);
            token.terminated = end >= 0;
        } else {
            token.kind = Token::Declaration;
            const bool cdata = m_foreign && startsWith(m_text, "<![CDATA[", start);
            const int end = endOf(cdata ? "]]>" : ">", start + 2);
            token.end = until(end);
            token.terminated = end >= 0;
        }
        return true;
    }
    const bool brokenClosingTag = first == '/' && !isAsciiLetter(at(start + 2)) && at(start + 2) != '>';
    if (first == '?' || (brokenClosingTag && start != m_closingTagAt)) {
        // A processing instruction, or a broken closing tag: up to the next '>'.
        token.kind = Token::Declaration;
        const int end = endOf(">", start + 2);
        token.end = until(end);
        token.terminated = end >= 0;
        return true;
    }
    const bool closing = first == '/';
    int pos = closing ? start + 2 : start + 1;
    // The closing tag of a script may spell its name in letters that fold to ASCII.
    if (!isAsciiLetter(at(pos)) && start != m_closingTagAt)
        return false;
    token.kind = closing ? Token::ClosingTag : Token::OpeningTag;
    token.nameStart = pos;
    while (pos < size && (tagCharacter(unitAt(m_text, pos)) & (TagSpace | TagSlash | TagEnd)) == 0)
        ++pos;
    token.nameLength = pos - token.nameStart;
    token.end = readAttributes(m_text, pos, token.selfClosing, token.terminated, [](int, int, int, int) {});
    return true;
}

// "<!-->" and "<!--->" end where they start; any other comment at the
// first "--" followed by '>' or by "!>".
template <PageText Text>
int TagScanner<Text>::endOfComment(int start) const
{
    if (at(start + 4) == '>')
        return start + 5;
    if (at(start + 4) == '-' && at(start + 5) == '>')
        return start + 6;
    for (int pos = indexOf(m_text, "--", start + 4); pos >= 0; pos = indexOf(m_text, "--", pos + 1)) {
        if (at(pos + 2) == '>')
            return pos + 3;
        if (at(pos + 2) == '!' && at(pos + 3) == '>')
            return pos + 4;
    }
    return -1;
}

// Whether the closing tag of name's element starts at pos: "</" and
// the name in any case, followed by a space, '/' or '>' (or the end of
// the text).
template <PageText Text>
bool TagScanner<Text>::isClosingTagOf(int pos, Text name) const
{
    // Names with content that is not markup are ASCII: name is one of them in some case.
    char lowerName[16];
    const int nameLength = std::min(sizeOf(name), static_cast<int>(sizeof lowerName));
    for (int i = 0; i < nameLength; ++i)
        lowerName[i] = static_cast<char>(asciiLower(unitAt(name, i)));
    const int after = endOfName(m_text, pos + 2, std::string_view(lowerName, static_cast<size_t>(nameLength)));
    return after >= 0 && endsName(m_text, after);
}

// The start of the closing tag of the element whose text content begins
// at from.
template <PageText Text>
int TagScanner<Text>::closingTagOfText(int from, Text name) const
{
    for (int pos = indexOf(m_text, "</", from); pos >= 0; pos = indexOf(m_text, "</", pos + 2)) {
        if (isClosingTagOf(pos, name))
            return pos;
    }
    return -1;
}

// The start of a script's closing tag. A "<!--" in the script starts a
// stretch that a "-->" ends; inside it, "<script>" starts a stretch that
// "</script>" ends without ending the script, as old pages wrote
// document.write("<script>...</script>") inside a comment.
template <PageText Text>
int TagScanner<Text>::closingTagOfScript(int from) const
{
    const int size = sizeOf(m_text);
    const auto isScriptTag = [this](int nameAt) {
        const int after = endOfName(m_text, nameAt, "script");
        return after >= 0 && after < sizeOf(m_text) && endsName(m_text, after);
    };
    const auto isScriptClosingTag = [this](int pos) {
        const int after = endOfName(m_text, pos + 2, "script");
        return after >= 0 && endsName(m_text, after);
    };
    int pos = from;
    for (;;) {
        // Script text: only "</script" and "<!--" mean anything.
        pos = indexOf(m_text, '<', pos);
        if (pos < 0)
            return -1;
        if (at(pos + 1) == '/' && isScriptClosingTag(pos))
            return pos;
        if (!startsWith(m_text, "<!--", pos)) {
            ++pos;
            continue;
        }
        // Inside "<!--": "-->" leaves it, "</script" still ends the script,
        // and "<script" followed by a space, '/' or '>' goes in deeper.
        pos += 4;
        bool doubled = false;
        int dashes = 2;
        for (; pos < size; ++pos) {
            const UnitOf<Text> c = unitAt(m_text, pos);
            if (c == '-') {
                ++dashes;
                continue;
            }
            const bool afterDashes = dashes >= 2;
            dashes = 0;
            if (c == '>' && afterDashes)
                break;
            if (c != '<')
                continue;
            if (at(pos + 1) == '/' && isScriptClosingTag(pos)) {
                if (!doubled)
                    return pos;
                doubled = false;
                pos += 8;
            } else if (!doubled && isScriptTag(pos + 1)) {
                doubled = true;
                pos += 7;
            }
        }
        if (pos >= size)
            return -1;
        ++pos;
    }
}

template <PageText Text>
std::optional<Text> TagScanner<Text>::attributeValue(Text text, const Token &tag, std::string_view lowerName)
{
    std::optional<Text> found;
    bool selfClosing = false;
    bool terminated = true;
    readAttributes(text, tag.nameStart + tag.nameLength, selfClosing, terminated,
                   [&](int nameStart, int nameEnd, int valueStart, int valueEnd) {
                       if (!found && spells(text.sliced(nameStart, nameEnd - nameStart), lowerName))
                           found = valueStart < 0 ? Text() : text.sliced(valueStart, valueEnd - valueStart);
                   });
    return found;
}

template class TagScanner<QStringView>;
template class TagScanner<QByteArrayView>;

} // namespace Html
