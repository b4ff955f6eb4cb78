#include "TagScanner.h"

#include "Elements.h"

namespace Html {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

} // namespace

int TagScanner::endOf(QStringView what, int from) const
{
    const qsizetype found = m_text.indexOf(what, from);
    return found < 0 ? -1 : static_cast<int>(found + what.size());
}

bool TagScanner::next(Token &token)
{
    const int size = static_cast<int>(m_text.size());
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
        const qsizetype lt = m_text.indexOf(u'<', m_pos);
        if (lt < 0)
            break;
        const int start = static_cast<int>(lt);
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
bool TagScanner::scanTag(int start, Token &token)
{
    const int size = static_cast<int>(m_text.size());
    const auto at = [this, size](int pos) { return pos < size ? m_text[pos] : QChar(); };
    const auto until = [size](int end) { return end < 0 ? size : end; };
    token = Token{};
    token.start = start;
    const QChar first = at(start + 1);
    if (first == u'!') {
        if (m_text.sliced(start).startsWith(u"<!--")) {
            token.kind = Token::Comment;
            // "<!-->" and "<!--->" are whole comments too.
            const int end = endOf(u"-->", start + 2);
            token.end = until(end);
            token.terminated = end >= 0;
        } else {
            token.kind = Token::Declaration;
            const bool cdata = m_text.sliced(start).startsWith(u"<![CDATA[");
            const int end = endOf(cdata ? QStringView(u"]]>") : QStringView(u">"), start + 2);
            token.end = until(end);
            token.terminated = end >= 0;
        }
        return true;
    }
    if (first == u'?' || (first == u'/' && !isAsciiLetter(at(start + 2)) && at(start + 2) != u'>')) {
        // A processing instruction, or a broken closing tag: up to the next '>'.
        token.kind = Token::Declaration;
        const int end = endOf(u">", start + 2);
        token.end = until(end);
        token.terminated = end >= 0;
        return true;
    }
    const bool closing = first == u'/';
    int pos = closing ? start + 2 : start + 1;
    if (!isAsciiLetter(at(pos)))
        return false;
    token.kind = closing ? Token::ClosingTag : Token::OpeningTag;
    token.nameStart = pos;
    while (pos < size && !isSpace(m_text[pos]) && m_text[pos] != u'/' && m_text[pos] != u'>')
        ++pos;
    token.nameLength = pos - token.nameStart;
    token.end = endOfAttributes(pos, token);
    if (token.kind == Token::OpeningTag && !token.selfClosing && token.terminated) {
        const QStringView name = m_text.sliced(token.nameStart, token.nameLength);
        // Only names from s to x can have raw content: most tags need no look-up.
        const char16_t initial = name[0].toLower().unicode();
        const Element element = initial >= u's' && initial <= u'x' ? Element::named(name) : Element();
        if (element.hasRawText()) {
            m_rawTextStart = token.end;
            m_rawTextName = name;
            m_rawTextLanguage = element.is(u"script") ? Token::Script
                                : element.is(u"style") ? Token::Style
                                                       : Token::NoLanguage;
        }
    }
    return true;
}

// Where a tag ends, after its attributes: values in quotes run to the closing
// quote whatever they hold.
int TagScanner::endOfAttributes(int pos, Token &token) const
{
    const int size = static_cast<int>(m_text.size());
    const auto skipSpaces = [this, size](int p) {
        while (p < size && isSpace(m_text[p]))
            ++p;
        return p;
    };
    for (;;) {
        pos = skipSpaces(pos);
        if (pos >= size)
            break;
        const QChar c = m_text[pos];
        if (c == u'>')
            return pos + 1;
        if (c == u'/') {
            if (pos + 1 < size && m_text[pos + 1] == u'>') {
                token.selfClosing = true;
                return pos + 2;
            }
            ++pos;
            continue;
        }
        // An attribute name (its first character may be anything, '=' too).
        ++pos;
        while (pos < size && !isSpace(m_text[pos]) && m_text[pos] != u'/' && m_text[pos] != u'>'
               && m_text[pos] != u'=')
            ++pos;
        pos = skipSpaces(pos);
        if (pos >= size || m_text[pos] != u'=')
            continue;
        pos = skipSpaces(pos + 1);
        if (pos >= size)
            break;
        const QChar quote = m_text[pos];
        if (quote == u'"' || quote == u'\'') {
            const qsizetype closingQuote = m_text.indexOf(quote, pos + 1);
            if (closingQuote < 0)
                break;
            pos = static_cast<int>(closingQuote) + 1;
        } else {
            while (pos < size && !isSpace(m_text[pos]) && m_text[pos] != u'>')
                ++pos;
        }
    }
    token.terminated = false;
    return size;
}

// The start of the tag that ends the raw content begun at from: "</" and the
// element's name, followed by a space, '/' or '>' (or the end of the text).
int TagScanner::closingTagOfRawText(int from, QStringView name) const
{
    const qsizetype size = m_text.size();
    for (qsizetype pos = m_text.indexOf(u"</", from); pos >= 0; pos = m_text.indexOf(u"</", pos + 2)) {
        const qsizetype after = pos + 2 + name.size();
        if (after > size)
            return -1;
        if (m_text.sliced(pos + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (after == size || isSpace(m_text[after]) || m_text[after] == u'/' || m_text[after] == u'>')
            return static_cast<int>(pos);
    }
    return -1;
}

} // namespace Html
