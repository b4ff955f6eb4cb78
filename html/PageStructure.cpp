/*
 * Turns a page's text into its paired tags, its problems, the brackets of its scripts and styles,
 * and its style sheet parts. One loop drives everything: the scanner yields a token, the builder
 * takes it and tells the scanner how to read on, and both results land in the same page structure.
 * Marks are stored packed in the order of their starts, and lookups by caret offset are binary
 * searches over that order. Partners may be asked for only after the end of the page, when pairing
 * is finished. Completion of a closing tag runs the same loop over the text before it, recording
 * nothing.
 */
#include <html/PageStructure.h>

#include "TagScanner.h"
#include "TreeBuilder.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace Html {

// The names are put in by one call of arg wherever there are two, so a name that itself contains
// "%2" is not replaced again.
QString Problems::reason(const Problem &problem) const
{
    const QString &name = m_names[problem.name];
    // Some problems have no second name: -1 must not be used as an index.
    const QString other = problem.other >= 0 ? m_names[problem.other] : QString();
    switch (problem.reason) {
    case Problem::ClosingNotNeeded:
        return u"</%1> is not needed: <%1> has no closing tag"_s.arg(name);
    case Problem::NothingToClose:
        return u"</%1> has no open <%1> to close"_s.arg(name);
    case Problem::NotClosedBefore:
        return u"<%1> is not closed before </%2>"_s.arg(name, other);
    case Problem::NotClosedAtEnd:
        return u"<%1> is not closed before the end of the page"_s.arg(name);
    case Problem::NotClosedBeforeTag:
        return u"<%1> is not closed before <%2>"_s.arg(name, other);
    case Problem::SelfClosing:
        return u"<%1/> does not close <%1> in HTML"_s.arg(name);
    case Problem::ClosedFromInside:
        return u"</%1> cannot close <%1> from inside <%2>"_s.arg(name, other);
    case Problem::OtherHeading:
        return u"</%1> closes <%2>, a heading of another level"_s.arg(name, other);
    case Problem::CannotBeInside:
        return u"<%1> cannot be inside <%2>"_s.arg(name, other);
    case Problem::IgnoredInside:
        return u"<%1> is ignored inside <%2>"_s.arg(name, other);
    case Problem::AfterEnd:
        return u"<%1> is after </%2>"_s.arg(name, other);
    case Problem::ClosingAfterEnd:
        return u"</%1> is after </%2>"_s.arg(name, other);
    case Problem::Crosses:
        return u"</%1> crosses the open <%2>"_s.arg(name, other);
    case Problem::NotInCell:
        return u"<%1> is not in a cell of the <%2>"_s.arg(name, other);
    case Problem::NotInRow:
        return u"<%1> is not in a row of the <%2>"_s.arg(name, other);
    case Problem::BeginsBody:
        return u"<%1> cannot be in the head: the body begins here"_s.arg(name);
    case Problem::TextBeginsBody:
        return u"Text cannot be in the head: the body begins here"_s;
    }
    // Each reason above returns, so only a value outside the enumeration comes here.
    return {};
}

// Reads a page token by token, as many at a time as asked.
template <typename Text>
class PageReader {
public:
    // The builder holds pointers into m_page: a copied reader's builder would go on writing into
    // the page of the first, hence no copies.
    explicit PageReader(Text text);
    PageReader(const PageReader &) = delete;
    PageReader &operator=(const PageReader &) = delete;

    // True once the whole page is read.
    bool read(int tokens);
    // Moves the page out, so it is for one call, after read has returned true.
    PageStructure take() { return std::move(m_page); }

private:
    static void pairBrackets(PageStructure::Marks &brackets, Text text, int start, int end, bool script);

    Text m_text;
    PageStructure m_page;
    // Declared after m_page, whose parts it is given the addresses of: members are constructed in
    // this order.
    TreeBuilder<Text> m_builder;
    TagScanner<Text> m_scanner;
    bool m_done = false;
};

template <typename Text>
PageReader<Text>::PageReader(Text text)
    : m_text(text), m_builder(text, &m_page.m_tags, &m_page.m_problems), m_scanner(text)
{
    // Every tag starts with a '<': room for all of them at once, so the list
    // is never copied while it grows. What a text's other '<' leave unused
    // is never touched, and costs no memory.
    size_t opened = 0;
    for (int pos = indexOf(text, '<', 0); pos >= 0; pos = indexOf(text, '<', pos + 1))
        ++opened;
    m_page.m_tags.reserve(opened);
}

template <typename Text>
bool PageReader<Text>::read(int tokens)
{
    Token token;
    for (int i = 0; i < tokens && !m_done; ++i) {
        // Out of tokens: the builder finishes first, since the marks can be put in order only
        // after the last pair is made.
        if (!m_scanner.next(token)) {
            m_builder.finish();
            m_page.m_tags.finishPairing();
            m_page.m_brackets.finishPairing();
            m_done = true;
            break;
        }
        // Both calls must come before the next token is asked for: what the builder made of this
        // one decides how the scanner reads the following text.
        m_scanner.contentFollows(token, m_builder.take(token));
        m_scanner.setForeignContent(m_builder.inForeignContent());
        if (token.kind == Token::RawText && token.language != Token::NoLanguage)
            pairBrackets(m_page.m_brackets, m_text, token.start, token.end, token.language == Token::Script);
        if (token.kind == Token::RawText && token.language == Token::Style)
            m_page.m_styleSheetParts.append(Html::styleSheetParts(m_text, token.start, token.end));
    }
    return m_done;
}

// Pairs the brackets of a script or a style, passing over its strings and
// comments.
template <typename Text>
void PageReader<Text>::pairBrackets(PageStructure::Marks &brackets, Text text, int start, int end, bool script)
{
    // A bracket and its counterpart have the same place in both strings, which is how a closer
    // finds the opener it needs.
    static constexpr std::string_view openers = "([{";
    static constexpr std::string_view closers = ")]}";
    // The brackets still open, innermost last, as places in the list of marks and not as offsets.
    QList<int> open;
    for (int pos = start; pos < end; ++pos) {
        const UnitOf<Text> c = unitAt(text, pos);
        if (c == '"' || c == '\'' || (script && c == '`')) {
            // Stops on the closing quote, which the outer loop then steps over. A backslash takes
            // the next character with it, so an escaped quote does not end the string. A line
            // break ends an unclosed one, except between backquotes, so that one stray quote does
            // not hide the rest.
            for (++pos; pos < end && unitAt(text, pos) != c; ++pos) {
                if (unitAt(text, pos) == '\\')
                    ++pos;
                else if (c != '`' && (unitAt(text, pos) == '\n' || unitAt(text, pos) == '\r'))
                    break;
            }
        } else if (c == '/' && pos + 1 < end && unitAt(text, pos + 1) == '*') {
            // The search is cut at end, so an unclosed comment cannot run on into the page after
            // the script. Otherwise pos is left on the comment's final slash.
            const int close = indexOf(text.first(end), "*/", pos + 2);
            pos = close < 0 ? end : close + 1;
        } else if (script && c == '/' && pos + 1 < end && unitAt(text, pos + 1) == '/') {
            while (pos < end && unitAt(text, pos) != '\n' && unitAt(text, pos) != '\r')
                ++pos;
        } else if (c == '(' || c == '[' || c == '{') {
            // Marked when met, paired or not, which keeps the marks in the order of their starts.
            open.append(brackets.add(pos, pos + 1));
        } else if (c == ')' || c == ']' || c == '}') {
            const size_t kind = closers.find(static_cast<char>(c));
            // A closer that does not fit the innermost opener gets no mark and leaves the stack
            // alone: in "([)]" the ")" is passed over and the "]" still pairs with the "[".
            if (open.isEmpty() || unitAt(text, brackets.start(open.last())) != static_cast<UnitOf<Text>>(openers[kind]))
                continue;
            brackets.pair(open.takeLast(), brackets.add(pos, pos + 1));
        }
    }
}

PageStructure::PageStructure(QStringView text)
{
    PageReader<QStringView> reader(text);
    // No page has more tokens than this, so one call reads it to the end.
    reader.read(std::numeric_limits<int>::max());
    *this = reader.take();
}

PageStructure::PageStructure(QByteArrayView utf8)
{
    PageReader<QByteArrayView> reader(utf8);
    reader.read(std::numeric_limits<int>::max());
    *this = reader.take();
}

PageStructureReader::PageStructureReader(QByteArrayView utf8)
    : m_reader(std::make_unique<PageReader<QByteArrayView>>(utf8))
{
}

// Defined here, where PageReader is complete, as the unique_ptr needs to delete it.
PageStructureReader::~PageStructureReader() = default;

bool PageStructureReader::readUntil(QDeadlineTimer deadline)
{
    // The clock is asked only now and then: it costs more than a tag.
    constexpr int tokensBetweenLooks = 512;
    // The deadline is looked at after a stretch, so even one already past lets 512 tokens through
    // and repeated calls always get on. A page that ends within the stretch gives true, however
    // late.
    while (!m_reader->read(tokensBetweenLooks)) {
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

PageStructure PageStructureReader::take()
{
    return m_reader->take();
}

void PageStructure::Marks::reserve(size_t count)
{
    m_blockStarts.reserve(count / blockSize + 1);
    m_steps.reserve(count);
    m_partnerDistances.reserve(count);
    m_lengths.reserve(count);
}

int PageStructure::Marks::add(int start, int end)
{
    const int i = size();
    // The first mark of each block keeps its whole start. Its step of 0 is never added, but keeps
    // the lists in line with one another.
    if (i % blockSize == 0) {
        m_blockStarts.push_back(start);
        m_steps.push_back(0);
    } else {
        const int step = start - m_lastStart;
        if (step >= 0 && step < farStep) {
            m_steps.push_back(static_cast<quint16>(step));
        } else {
            // The start itself is kept, not the step. With starts 10, 25 and 70000, the block
            // start is 10, the second step is 15, and the third, 69975, does not fit and is kept
            // as the pair (2, 70000).
            m_steps.push_back(farStep);
            m_farStarts.emplace_back(i, start);
        }
    }
    m_lastStart = start;
    const int length = end - start;
    // 254 is the longest length stored as it is; from 255 on the byte only says that the end is
    // kept apart.
    if (length >= longLength)
        m_longEnds.emplace_back(i, end);
    m_partnerDistances.push_back(noPartner);
    m_lengths.push_back(static_cast<unsigned char>(std::min(length, static_cast<int>(longLength))));
    return i;
}

void PageStructure::Marks::pair(int a, int b)
{
    for (const auto &[from, to] : {std::pair(a, b), std::pair(b, a)}) {
        const int distance = to - from;
        // The lowest 16-bit value is the sign for a far partner, so distances from -32767 to 32767
        // fit. Marks 3 and 40000 lie 39997 apart, so both directions are kept apart.
        const bool fits = distance > farPartner && distance <= 0x7FFF;
        m_partnerDistances[static_cast<size_t>(from)] = fits ? static_cast<qint16>(distance) : farPartner;
        if (!fits) {
            m_farPartners.emplace_back(from, to);
        }
    }
}

void PageStructure::Marks::finishPairing()
{
    // Pairs are made as elements close, so an outer opener is added after the inner ones, while
    // keptApart searches by place. The other two lists are filled by add and are in order already.
    std::sort(m_farPartners.begin(), m_farPartners.end());
}

int PageStructure::Marks::keptApart(const std::vector<std::pair<int, int>> &apart, int i)
{
    // The lowest int as second value makes this land on the entry for i. There must be one:
    // nothing checks for it, so callers ask only after seeing the sign that the value is kept
    // apart.
    return std::lower_bound(apart.begin(), apart.end(), std::pair(i, std::numeric_limits<int>::min()))->second;
}

int PageStructure::Marks::start(int i) const
{
    // Adds up at most 63 steps. For mark 130 it begins at the whole start of mark 128 and adds the
    // steps of 129 and 130; a far step replaces the sum with the start kept for it.
    const int first = i - i % blockSize;
    int start = m_blockStarts[static_cast<size_t>(i / blockSize)];
    for (int j = first + 1; j <= i; ++j) {
        const quint16 step = m_steps[static_cast<size_t>(j)];
        start = step == farStep ? keptApart(m_farStarts, j) : start + step;
    }
    return start;
}

int PageStructure::Marks::partner(int i) const
{
    const qint16 distance = m_partnerDistances[static_cast<size_t>(i)];
    if (distance == noPartner)
        return -1;
    return distance == farPartner ? keptApart(m_farPartners, i) : i + distance;
}

int PageStructure::Marks::end(int i) const
{
    const unsigned char length = m_lengths[static_cast<size_t>(i)];
    if (length < longLength)
        return start(i) + length;
    return keptApart(m_longEnds, i);
}

// The mark at offset: the last one starting at or before it that reaches
// at least inside characters past it.
std::optional<Match> PageStructure::matchIn(const Marks &marks, int offset, int inside)
{
    int low = 0;
    int high = marks.size();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (marks.start(middle) <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    // low is now the number of marks starting at or before offset; 0 means there is none.
    const int mark = low - 1;
    // With inside 0 a mark from 10 to 15 still counts at offset 15, with 1 only up to 14. A mark
    // without a partner gives nothing, and no earlier one is tried.
    if (mark < 0 || marks.end(mark) < offset + inside || marks.partner(mark) < 0)
        return std::nullopt;
    const int partner = marks.partner(mark);
    const auto range = [&marks](int i) { return Range{marks.start(i), marks.end(i) - marks.start(i)}; };
    return Match{range(mark), range(partner)};
}

std::optional<Match> PageStructure::matchAt(int offset) const
{
    // Between two tags that touch, the later one is taken, as it is the last to start at or before
    // the caret.
    if (auto tag = matchIn(m_tags, offset, 0))
        return tag;
    // The bracket just before the caret wins over the one just after it.
    if (offset > 0) {
        if (auto before = matchIn(m_brackets, offset - 1, 1))
            return before;
    }
    return matchIn(m_brackets, offset, 1);
}

namespace {

template <typename Text>
QString completion(Text text, int offset)
{
    if (offset < 2 || offset > sizeOf(text) || !startsWith(text, "</", offset - 2))
        return {};
    if (offset < sizeOf(text) && (letterOrNumberAt(text, offset) > 0 || unitAt(text, offset) == '>'))
        return {};
    // Ends before the "<", so the unfinished closing tag is not itself read as a token.
    const Text before = text.first(offset - 2);
    TreeBuilder<Text> builder(before, nullptr, nullptr);
    TagScanner<Text> scanner(before);
    Token token;
    bool inside = false;
    while (scanner.next(token)) {
        scanner.contentFollows(token, builder.take(token));
        scanner.setForeignContent(builder.inForeignContent());
        // Each token overwrites this, so the last one decides: an unterminated comment or tag
        // holds the caret. Raw text is excepted, so a script still open can be completed.
        inside = !token.terminated && token.kind != Token::RawText;
    }
    const Text name = builder.innermostName(sizeOf(before));
    if (inside || name.isEmpty())
        return {};
    return toQString(name) + u'>';
}

} // namespace

QString closingTagCompletion(QStringView text, int offset)
{
    return completion(text, offset);
}

QString closingTagCompletion(QByteArrayView utf8, int offset)
{
    return completion(utf8, offset);
}

} // namespace Html
