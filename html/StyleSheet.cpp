/*
 * Splits a style sheet into stretches to colour, in a walk that keeps one position and a stack of
 * open blocks. The innermost block decides whether plain text is read as a selector or as a
 * declaration, and each step leaves the position where the next one goes on. When a '{' shows that
 * a supposed declaration was a nested rule, its parts are taken back and the text is read again as
 * a selector. Both kinds of text run through the same template, with offsets from the start of the
 * whole text.
 */
#include <html/StyleSheet.h>

#include "TextUnits.h"

namespace Html {

namespace {

// Reads one style sheet; blocks hold either rules (the sheet itself, an
// "@media" block) or declarations (a rule's block).
template <PageText Text>
class StyleSheetReader {
public:
    StyleSheetReader(Text text, int start, int end) : m_text(text), m_pos(start), m_end(end) {}

    QList<StyleSheetPart> read()
    {
        // This bottom entry stays for the whole read, so last() has a block to give; a stray '}'
        // is just passed over.
        m_blocks.append(Rules);
        while (skipSpacesAndComments()) {
            const UnitOf<Text> c = at(m_pos);
            if (c == '}') {
                if (m_blocks.size() > 1)
                    m_blocks.removeLast();
                ++m_pos;
            } else if (c == ';') {
                ++m_pos;
            } else if (c == '@') {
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

    UnitOf<Text> at(int pos) const { return unitAt(m_text, pos); }

    void add(int start, int end, StyleSheetPart::Kind kind)
    {
        // Spaces go at both ends, and a stretch left empty is dropped: " red " from 10 to 15
        // becomes start 11, length 3.
        while (start < end && isSpace(at(start)))
            ++start;
        while (end > start && isSpace(at(end - 1)))
            --end;
        if (end > start)
            m_parts.append(StyleSheetPart{{start, end - start}, kind});
    }

    bool startsComment(int pos) const
    {
        return pos + 1 < m_end && at(pos) == '/' && at(pos + 1) == '*';
    }

    void comment()
    {
        const int close = indexOf(m_text.first(m_end), "*/", m_pos + 2);
        const int end = close < 0 ? m_end : close + 2;
        add(m_pos, end, StyleSheetPart::Comment);
        m_pos = end;
    }

    // False at the end of the sheet.
    bool skipSpacesAndComments()
    {
        for (;;) {
            while (m_pos < m_end && isSpace(at(m_pos)))
                ++m_pos;
            if (!startsComment(m_pos))
                return m_pos < m_end;
            comment();
        }
    }

    void skipString()
    {
        const UnitOf<Text> quote = at(m_pos);
        for (++m_pos; m_pos < m_end && at(m_pos) != quote; ++m_pos) {
            if (at(m_pos) == '\\')
                ++m_pos;
        }
        // A backslash as the last unit leaves m_pos at m_end + 1, so the step past the closing
        // quote is capped.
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
            const UnitOf<Text> c = at(m_pos);
            // A '}' ends the value even inside parentheses, so an unclosed '(' does not swallow
            // the rules that follow.
            if ((c == ';' && parentheses == 0) || c == '}')
                break;
            if (c == '(')
                ++parentheses;
            else if (c == ')' && parentheses > 0)
                --parentheses;
            if (c == '{') {
                // In "a:hover {" the property "a" has been added by now; it goes, with any comment
                // since, as the selector read from selectorStart covers them.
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
        if (at(m_pos) == '"' || at(m_pos) == '\'') {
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
        while (m_pos < m_end && at(m_pos) != '{') {
            if (at(m_pos) == '"' || at(m_pos) == '\'')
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
        while (m_pos < m_end && at(m_pos) != ':' && at(m_pos) != ';' && at(m_pos) != '}'
               && at(m_pos) != '{' && !startsComment(m_pos))
            ++m_pos;
        if (m_pos < m_end && at(m_pos) == '{') {
            selector(start);
            return;
        }
        add(start, m_pos, StyleSheetPart::Property);
        if (m_pos < m_end && at(m_pos) == ':') {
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
        while (m_pos < m_end) {
            if (at(m_pos) == '-') {
                ++m_pos;
                continue;
            }
            const int units = letterOrNumberAt(m_text, m_pos);
            // A UTF-8 letter can take three bytes; one that would cross m_end ends the name.
            if (units == 0 || m_pos + units > m_end)
                break;
            m_pos += units;
        }
        add(start, m_pos, StyleSheetPart::AtRule);
        const Text name = m_text.sliced(start + 1, m_pos - start - 1);
        int prelude = m_pos;
        // Strings and comments are passed whole, so a '{' or ';' in them ends nothing; a '}' is
        // left for read() to close the enclosing block.
        while (m_pos < m_end && at(m_pos) != '{' && at(m_pos) != ';' && at(m_pos) != '}')
            stepThroughValue(prelude);
        add(prelude, m_pos, StyleSheetPart::Value);
        if (m_pos < m_end && at(m_pos) == '{') {
            const auto is = [&name](std::string_view lower) { return spells(name, lower); };
            // In other blocks, such as "@keyframes", a "from {" still becomes a selector, because
            // declaration() stops at its '{'.
            const bool holdsRules = is("media") || is("supports") || is("document") || is("layer") || is("container");
            m_blocks.append(holdsRules ? Rules : Declarations);
            ++m_pos;
        } else if (m_pos < m_end && at(m_pos) == ';') {
            ++m_pos;
        }
    }

    Text m_text;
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

QList<StyleSheetPart> styleSheetParts(QByteArrayView utf8, int start, int end)
{
    return StyleSheetReader(utf8, start, end).read();
}

} // namespace Html
