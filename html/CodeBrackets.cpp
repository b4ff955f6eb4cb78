#include <html/CodeBrackets.h>

#include "TextUnits.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Html {

// Reads a script or a style sheet from the start, a step at a time: a
// bracket, a whole string, comment or regular expression, or any other
// character.
template <typename Text>
class BracketReader {
public:
    BracketReader(Text text, CodeBrackets::Language language)
        : m_text(text), m_script(language == CodeBrackets::Script)
    {
    }
    BracketReader(const BracketReader &) = delete;
    BracketReader &operator=(const BracketReader &) = delete;

    // True once the whole text is read.
    bool read(int steps)
    {
        for (int i = 0; i < steps && m_pos < sizeOf(m_text); ++i)
            step();
        return m_pos >= sizeOf(m_text);
    }
    CodeBrackets take() { return std::move(m_brackets); }

private:
    UnitOf<Text> at(int pos) const { return unitAt(m_text, pos); }
    void step();
    int endOfString(int pos, UnitOf<Text> quote) const;
    int endOfRegularExpression(int pos) const;
    int endOfLine(int pos) const;
    // Whether a '/' here starts a regular expression rather than divides:
    // after an operator, an opening bracket or a separator, or at the start.
    bool regularExpressionMayStart() const
    {
        static constexpr std::string_view before = "(,=:[!&|?{};+-*%<>~^";
        return m_lastSignificant == 0 || before.find(static_cast<char>(m_lastSignificant)) != std::string_view::npos;
    }

    Text m_text;
    bool m_script;
    int m_pos = 0;
    // The last character read that is not a space, and the opening brackets
    // still open, as places in the brackets' lists.
    UnitOf<Text> m_lastSignificant = 0;
    std::vector<size_t> m_open;
    CodeBrackets m_brackets;
};

template <typename Text>
int BracketReader<Text>::endOfLine(int pos) const
{
    const int size = sizeOf(m_text);
    while (pos < size && at(pos) != '\n' && at(pos) != '\r')
        ++pos;
    return pos;
}

// After the closing quote; a line break ends a string other than a template
// string that is left open.
template <typename Text>
int BracketReader<Text>::endOfString(int pos, UnitOf<Text> quote) const
{
    const int size = sizeOf(m_text);
    for (++pos; pos < size; ++pos) {
        const UnitOf<Text> c = at(pos);
        if (c == quote)
            return pos + 1;
        if (c == '\\')
            ++pos;
        else if (quote != '`' && (c == '\n' || c == '\r'))
            return pos;
    }
    return size;
}

// After the closing '/', which a '/' inside a class ("[/]") is not.
template <typename Text>
int BracketReader<Text>::endOfRegularExpression(int pos) const
{
    const int size = sizeOf(m_text);
    bool inClass = false;
    for (++pos; pos < size; ++pos) {
        const UnitOf<Text> c = at(pos);
        if (c == '\\')
            ++pos;
        else if (c == '\n' || c == '\r')
            return pos;
        else if (c == '[')
            inClass = true;
        else if (c == ']')
            inClass = false;
        else if (c == '/' && !inClass)
            return pos + 1;
    }
    return size;
}

template <typename Text>
void BracketReader<Text>::step()
{
    static constexpr std::string_view openers = "([{";
    static constexpr std::string_view closers = ")]}";
    const int size = sizeOf(m_text);
    const UnitOf<Text> c = at(m_pos);
    const UnitOf<Text> next = m_pos + 1 < size ? at(m_pos + 1) : UnitOf<Text>();
    if (isSpace(c)) {
        ++m_pos;
        return;
    }
    if (c == '"' || c == '\'' || (m_script && c == '`')) {
        m_pos = endOfString(m_pos, c);
        m_lastSignificant = c;
        return;
    }
    if (c == '/' && next == '*') {
        const int close = indexOf(m_text, "*/", m_pos + 2);
        m_pos = close < 0 ? size : close + 2;
        return;
    }
    if (m_script && c == '/' && next == '/') {
        m_pos = endOfLine(m_pos);
        return;
    }
    if (m_script && c == '/' && regularExpressionMayStart()) {
        m_pos = endOfRegularExpression(m_pos);
        m_lastSignificant = '"';
        return;
    }
    std::vector<int> &positions = m_brackets.m_positions;
    std::vector<int> &partners = m_brackets.m_partners;
    if (c == '(' || c == '[' || c == '{') {
        m_open.push_back(positions.size());
        positions.push_back(m_pos);
        partners.push_back(-1);
    } else if (c == ')' || c == ']' || c == '}') {
        const size_t kind = closers.find(static_cast<char>(c));
        if (!m_open.empty() && at(positions[m_open.back()]) == static_cast<UnitOf<Text>>(openers[kind])) {
            const size_t opener = m_open.back();
            m_open.pop_back();
            partners[opener] = m_pos;
            positions.push_back(m_pos);
            partners.push_back(positions[opener]);
        }
    }
    m_lastSignificant = c;
    ++m_pos;
}

namespace {

template <typename Text>
CodeBrackets readWhole(Text text, CodeBrackets::Language language)
{
    BracketReader<Text> reader(text, language);
    reader.read(std::numeric_limits<int>::max());
    return reader.take();
}

} // namespace

CodeBrackets::CodeBrackets(QStringView text, Language language)
{
    *this = readWhole(text, language);
}

CodeBrackets::CodeBrackets(QByteArrayView utf8, Language language)
{
    *this = readWhole(utf8, language);
}

std::optional<Match> CodeBrackets::matchOf(int position) const
{
    const auto found = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    if (found == m_positions.end() || *found != position)
        return std::nullopt;
    const int partner = m_partners[static_cast<size_t>(found - m_positions.begin())];
    if (partner < 0)
        return std::nullopt;
    return Match{Range{position, 1}, Range{partner, 1}};
}

std::optional<Match> CodeBrackets::matchAt(int offset) const
{
    if (offset > 0) {
        if (auto before = matchOf(offset - 1))
            return before;
    }
    return matchOf(offset);
}

CodeBracketsReader::CodeBracketsReader(QByteArrayView utf8, CodeBrackets::Language language)
    : m_reader(std::make_unique<BracketReader<QByteArrayView>>(utf8, language))
{
}

CodeBracketsReader::~CodeBracketsReader() = default;

bool CodeBracketsReader::readUntil(QDeadlineTimer deadline)
{
    // The clock is asked only now and then: it costs more than a step.
    constexpr int stepsBetweenLooks = 4096;
    while (!m_reader->read(stepsBetweenLooks)) {
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

CodeBrackets CodeBracketsReader::take()
{
    return m_reader->take();
}

} // namespace Html
