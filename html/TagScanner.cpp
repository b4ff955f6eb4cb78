#include "TagScanner.h"

#include "Elements.h"

#include <algorithm>

namespace Html {

template <typename Char>
int TagScanner<Char>::endOf(std::string_view what, int from) const
{
    const int found = m_text.indexOf(what, from);
    return found < 0 ? -1 : found + static_cast<int>(what.size());
}

template <typename Char>
bool TagScanner<Char>::next(Token &token)
{
    const int size = m_text.size();
    if (m_rawTextStart >= 0) {
        const int start = m_rawTextStart;
        m_rawTextStart = -1;
        const int closing = closingTagOfRawText(start, m_rawTextName);
        m_pos = closing < 0 ? size : closing;
        if (m_pos > start || closing < 0) {
            token = Token{};
            token.kind = Token::RawText;
            token.start = start;
            token.end = m_pos;
            token.terminated = closing >= 0;
            token.language = m_rawTextLanguage;
            return true;
        }
    }
    while (m_pos < size) {
        const int start = m_text.indexOf('<', m_pos);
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

// The token starting at a '<', or false when the '<' is text ("a < b").
template <typename Char>
bool TagScanner<Char>::scanTag(int start, Token &token)
{
    const int size = m_text.size();
    const auto at = [this, size](int pos) { return pos < size ? m_text[pos] : Char(); };
    const auto until = [size](int end) { return end < 0 ? size : end; };
    token = Token{};
    token.start = start;
    const Char first = at(start + 1);
    if (first == '!') {
        if (m_text.startsWith("<!--", start)) {
            token.kind = Token::Comment;
            // "<!-->" and "<!--->" are whole comments too.
            const int end = endOf("-->", start + 2);
            token.end = until(end);
            token.terminated = end >= 0;
        } else {
            token.kind = Token::Declaration;
            const bool cdata = m_text.startsWith("<![CDATA[", start);
            const int end = endOf(cdata ? "]]>" : ">", start + 2);
            token.end = until(end);
            token.terminated = end >= 0;
        }
        return true;
    }
    if (first == '?' || (first == '/' && !isAsciiLetter(at(start + 2)) && at(start + 2) != '>')) {
        // A processing instruction, or a broken closing tag: up to the next '>'.
        token.kind = Token::Declaration;
        const int end = endOf(">", start + 2);
        token.end = until(end);
        token.terminated = end >= 0;
        return true;
    }
    const bool closing = first == '/';
    int pos = closing ? start + 2 : start + 1;
    if (!isAsciiLetter(at(pos)))
        return false;
    token.kind = closing ? Token::ClosingTag : Token::OpeningTag;
    token.nameStart = pos;
    while (pos < size && !isSpace(m_text[pos]) && m_text[pos] != '/' && m_text[pos] != '>')
        ++pos;
    token.nameLength = pos - token.nameStart;
    token.end = endOfAttributes(pos, token);
    if (token.kind == Token::OpeningTag && !token.selfClosing && token.terminated) {
        const Units<Char> name = m_text.sliced(token.nameStart, token.nameLength);
        // Only names from s to x can have raw content: most tags need no look-up.
        const Char initial = asciiLower(name[0]);
        const Element element = initial >= 's' && initial <= 'x' ? Element::named(name) : Element();
        if (element.hasRawText()) {
            m_rawTextStart = token.end;
            m_rawTextName = name;
            m_rawTextLanguage = element.is("script") ? Token::Script
                                : element.is("style") ? Token::Style
                                                      : Token::NoLanguage;
        }
    }
    return true;
}

// Where a tag ends, after its attributes: values in quotes run to the closing
// quote whatever they hold.
template <typename Char>
int TagScanner<Char>::endOfAttributes(int pos, Token &token) const
{
    const int size = m_text.size();
    const auto skipSpaces = [this, size](int p) {
        while (p < size && isSpace(m_text[p]))
            ++p;
        return p;
    };
    for (;;) {
        pos = skipSpaces(pos);
        if (pos >= size)
            break;
        const Char c = m_text[pos];
        if (c == '>')
            return pos + 1;
        if (c == '/') {
            if (pos + 1 < size && m_text[pos + 1] == '>') {
                token.selfClosing = true;
                return pos + 2;
            }
            ++pos;
            continue;
        }
        // An attribute name (its first character may be anything, '=' too).
        ++pos;
        while (pos < size && !isSpace(m_text[pos]) && m_text[pos] != '/' && m_text[pos] != '>'
               && m_text[pos] != '=')
            ++pos;
        pos = skipSpaces(pos);
        if (pos >= size || m_text[pos] != '=')
            continue;
        pos = skipSpaces(pos + 1);
        if (pos >= size)
            break;
        const Char quote = m_text[pos];
        if (quote == '"' || quote == '\'') {
            const int closingQuote = m_text.indexOf(static_cast<char>(quote), pos + 1);
            if (closingQuote < 0)
                break;
            pos = closingQuote + 1;
        } else {
            while (pos < size && !isSpace(m_text[pos]) && m_text[pos] != '>')
                ++pos;
        }
    }
    token.terminated = false;
    return size;
}

// The start of the tag that ends the raw content begun at from: "</" and the
// element's name, followed by a space, '/' or '>' (or the end of the text).
template <typename Char>
int TagScanner<Char>::closingTagOfRawText(int from, Units<Char> name) const
{
    // Names with raw content are ASCII: name is one of them in some case.
    char lowerName[16];
    const int nameLength = std::min(name.size(), static_cast<int>(sizeof lowerName));
    for (int i = 0; i < nameLength; ++i)
        lowerName[i] = static_cast<char>(asciiLower(name[i]));
    const std::string_view lower(lowerName, static_cast<size_t>(nameLength));
    const int size = m_text.size();
    for (int pos = m_text.indexOf("</", from); pos >= 0; pos = m_text.indexOf("</", pos + 2)) {
        const int after = endOfName(m_text, pos + 2, lower);
        if (after < 0)
            continue;
        if (after == size || isSpace(m_text[after]) || m_text[after] == '/' || m_text[after] == '>')
            return pos;
    }
    return -1;
}

template class TagScanner<char16_t>;
template class TagScanner<char>;

} // namespace Html
