#include <html/StyleSheet.h>

namespace Html {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Reads one style sheet; blocks hold either rules (the sheet itself, an
// "@media" block) or declarations (a rule's block).
class StyleSheetReader {
public:
    StyleSheetReader(QStringView text, int start, int end) : m_text(text), m_pos(start), m_end(end) {}

    QList<StyleSheetPart> read()
    {
        m_blocks.append(Rules);
        while (skipSpacesAndComments()) {
            const QChar c = m_text[m_pos];
            if (c == u'}') {
                if (m_blocks.size() > 1)
                    m_blocks.removeLast();
                ++m_pos;
            } else if (c == u';') {
                ++m_pos;
            } else if (c == u'@') {
                atRule();
            } else if (m_blocks.last() == Rules) {
                selector(m_pos);
            } else {
                declaration();
            }
        }
        return m_parts;
    }

private:
    enum Block { Rules, Declarations };

    void add(int start, int end, StyleSheetPart::Kind kind)
    {
        while (start < end && isSpace(m_text[start]))
            ++start;
        while (end > start && isSpace(m_text[end - 1]))
            --end;
        if (end > start)
            m_parts.append(StyleSheetPart{{start, end - start}, kind});
    }

    bool startsComment(int pos) const
    {
        return pos + 1 < m_end && m_text[pos] == u'/' && m_text[pos + 1] == u'*';
    }

    void comment()
    {
        const qsizetype close = m_text.first(m_end).indexOf(u"*/", m_pos + 2);
        const int end = close < 0 ? m_end : static_cast<int>(close) + 2;
        add(m_pos, end, StyleSheetPart::Comment);
        m_pos = end;
    }

    // False at the end of the sheet.
    bool skipSpacesAndComments()
    {
        for (;;) {
            while (m_pos < m_end && isSpace(m_text[m_pos]))
                ++m_pos;
            if (!startsComment(m_pos))
                return m_pos < m_end;
            comment();
        }
    }

    void skipString()
    {
        const QChar quote = m_text[m_pos];
        for (++m_pos; m_pos < m_end && m_text[m_pos] != quote; ++m_pos) {
            if (m_text[m_pos] == u'\\')
                ++m_pos;
        }
        m_pos = std::min(m_pos + 1, m_end);
    }

    // A value up to ';' or '}' (or '{': then it was a nested rule's
    // selector after all, from selectorStart), comments apart.
    void value(int selectorStart)
    {
        int start = m_pos;
        // A ';' inside parentheses ("url(data:image/png;base64,...)") ends nothing.
        int parentheses = 0;
        while (m_pos < m_end) {
            const QChar c = m_text[m_pos];
            if ((c == u';' && parentheses == 0) || c == u'}')
                break;
            if (c == u'(')
                ++parentheses;
            else if (c == u')' && parentheses > 0)
                --parentheses;
            if (c == u'{') {
                while (!m_parts.isEmpty() && m_parts.last().range.start >= selectorStart)
                    m_parts.removeLast();
                selector(selectorStart);
                return;
            }
            stepThroughValue(start);
        }
        add(start, m_pos, StyleSheetPart::Value);
    }

    // One step through a value: past a string, a character, or a comment,
    // which ends the value's stretch before it and starts one after it.
    void stepThroughValue(int &start)
    {
        if (m_text[m_pos] == u'"' || m_text[m_pos] == u'\'') {
            skipString();
        } else if (startsComment(m_pos)) {
            add(start, m_pos, StyleSheetPart::Value);
            comment();
            start = m_pos;
        } else {
            ++m_pos;
        }
    }

    // A selector from start up to its block, which holds declarations.
    void selector(int start)
    {
        m_pos = start;
        while (m_pos < m_end && m_text[m_pos] != u'{') {
            if (m_text[m_pos] == u'"' || m_text[m_pos] == u'\'')
                skipString();
            else
                ++m_pos;
        }
        add(start, m_pos, StyleSheetPart::Selector);
        if (m_pos < m_end) {
            m_blocks.append(Declarations);
            ++m_pos;
        }
    }

    void declaration()
    {
        const int start = m_pos;
        while (m_pos < m_end && m_text[m_pos] != u':' && m_text[m_pos] != u';' && m_text[m_pos] != u'}'
               && m_text[m_pos] != u'{' && !startsComment(m_pos))
            ++m_pos;
        if (m_pos < m_end && m_text[m_pos] == u'{') {
            selector(start);
            return;
        }
        add(start, m_pos, StyleSheetPart::Property);
        if (m_pos < m_end && m_text[m_pos] == u':') {
            ++m_pos;
            value(start);
        }
    }

    // "@media screen {" holds rules, "@font-face {" declarations, "@import
    // url(a.css);" nothing.
    void atRule()
    {
        const int start = m_pos;
        ++m_pos;
        while (m_pos < m_end && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'-'))
            ++m_pos;
        add(start, m_pos, StyleSheetPart::AtRule);
        const QStringView name = m_text.sliced(start + 1, m_pos - start - 1);
        int prelude = m_pos;
        while (m_pos < m_end && m_text[m_pos] != u'{' && m_text[m_pos] != u';' && m_text[m_pos] != u'}')
            stepThroughValue(prelude);
        add(prelude, m_pos, StyleSheetPart::Value);
        if (m_pos < m_end && m_text[m_pos] == u'{') {
            const bool holdsRules = name.compare(u"media", Qt::CaseInsensitive) == 0
                || name.compare(u"supports", Qt::CaseInsensitive) == 0
                || name.compare(u"document", Qt::CaseInsensitive) == 0
                || name.compare(u"layer", Qt::CaseInsensitive) == 0
                || name.compare(u"container", Qt::CaseInsensitive) == 0;
            m_blocks.append(holdsRules ? Rules : Declarations);
            ++m_pos;
        } else if (m_pos < m_end && m_text[m_pos] == u';') {
            ++m_pos;
        }
    }

    QStringView m_text;
    int m_pos;
    int m_end;
    QList<Block> m_blocks;
    QList<StyleSheetPart> m_parts;
};

} // namespace

QList<StyleSheetPart> styleSheetParts(QStringView text, int start, int end)
{
    return StyleSheetReader(text, start, end).read();
}

} // namespace Html
