#include <html/PageStructure.h>

#include "Elements.h"
#include "TagScanner.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace Html {

namespace {

// Element names compared without regard to case, looked up without making a
// string of the name first.
template <typename Char>
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::basic_string_view<Char> name) const
    {
        size_t hash = 14695981039346656037u;
        for (const Char c : name)
            hash = (hash ^ static_cast<size_t>(asciiLower(c))) * 1099511628211u;
        return hash;
    }
};

template <typename Char>
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::basic_string_view<Char> a, std::basic_string_view<Char> b) const
    {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) { return asciiLower(x) == asciiLower(y); });
    }
};

} // namespace

QString Problems::reason(const Problem &problem) const
{
    const QString &name = m_names[problem.name];
    switch (problem.reason) {
    case Problem::ClosingNotNeeded:
        return u"</%1> is not needed: <%1> has no closing tag"_s.arg(name);
    case Problem::NothingToClose:
        return u"</%1> has no open <%1> to close"_s.arg(name);
    case Problem::NotClosedBefore:
        return u"<%1> is not closed before </%2>"_s.arg(name, m_names[problem.closer]);
    case Problem::NotClosedAtEnd:
        return u"<%1> is not closed before the end of the page"_s.arg(name);
    }
    return {};
}

// The elements open at each point of the page, as its tags open and close
// them, with what does not balance.
template <typename Char>
class Nesting {
public:
    // Both may be null: the tags pair up, or the problems are noted, only
    // where they are given.
    Nesting(Units<Char> text, PageStructure::Marks *tags, Problems *problems)
        : m_text(text), m_tags(tags), m_problems(problems)
    {
    }

    void take(const Token &token);
    // The elements left open at the end; the problems in order.
    void finish();
    // The name of the innermost open element as its opening tag spells it,
    // or empty.
    Units<Char> innermostName() const
    {
        return m_open.isEmpty() ? Units<Char>() : m_open.last().name;
    }

private:
    struct Open {
        Range tag;
        int mark;      // in m_tags, or -1
        Units<Char> name;
        Element element;
        int id;
    };

    int idOf(Units<Char> name, Element &element);
    int addMark(const Token &token);
    void report(Range range, Problem::Reason reason, Units<Char> name, Units<Char> closer = {});
    int problemName(Units<Char> name);

    Units<Char> m_text;
    PageStructure::Marks *m_tags;
    Problems *m_problems;
    QList<Open> m_open;
    // Element names, their numbers, what HTML says of each and how many of
    // each are open.
    std::unordered_map<std::basic_string<Char>, int, NameHash<Char>, NameEqual<Char>> m_ids;
    QList<Element> m_elements;
    QList<int> m_openCount;
    // The names the problems spell, each with its place in theirs.
    QHash<QString, int> m_problemNames;
};

template <typename Char>
int Nesting<Char>::idOf(Units<Char> name, Element &element)
{
    const auto found = m_ids.find(name.view());
    if (found != m_ids.end()) {
        element = m_elements[found->second];
        return found->second;
    }
    const int id = static_cast<int>(m_ids.size());
    m_ids.emplace(name.view(), id);
    element = Element::named(name);
    m_elements.append(element);
    m_openCount.append(0);
    return id;
}

template <typename Char>
int Nesting<Char>::addMark(const Token &token)
{
    if (!m_tags)
        return -1;
    return m_tags->add(token.start, token.end);
}

template <typename Char>
int Nesting<Char>::problemName(Units<Char> name)
{
    const QString spelt = name.toString();
    const auto found = m_problemNames.constFind(spelt);
    if (found != m_problemNames.constEnd())
        return *found;
    const int index = static_cast<int>(m_problems->m_names.size());
    m_problemNames.insert(spelt, index);
    m_problems->m_names.append(spelt);
    return index;
}

template <typename Char>
void Nesting<Char>::report(Range range, Problem::Reason reason, Units<Char> name, Units<Char> closer)
{
    if (!m_problems)
        return;
    const int nameIndex = problemName(name);
    const int closerIndex = reason == Problem::NotClosedBefore ? problemName(closer) : -1;
    m_problems->m_list.push_back(Problem{range, reason, nameIndex, closerIndex});
}

template <typename Char>
void Nesting<Char>::take(const Token &token)
{
    if (token.kind != Token::OpeningTag && token.kind != Token::ClosingTag)
        return;
    const Units<Char> name = m_text.sliced(token.nameStart, token.nameLength);
    Element element;
    const int id = idOf(name, element);
    const Range range{token.start, token.end - token.start};
    if (token.kind == Token::OpeningTag) {
        while (!m_open.isEmpty() && m_open.last().element.endTagOptional()
               && element.closesImplicitly(m_open.last().element)) {
            --m_openCount[m_open.last().id];
            m_open.removeLast();
        }
        const int mark = addMark(token);
        if (element.isVoid() || token.selfClosing)
            return;
        ++m_openCount[id];
        m_open.append(Open{range, mark, name, element, id});
        return;
    }
    const int mark = addMark(token);
    if (m_openCount[id] == 0) {
        report(range, element.isVoid() ? Problem::ClosingNotNeeded : Problem::NothingToClose, name);
        return;
    }
    for (;;) {
        const Open open = m_open.takeLast();
        --m_openCount[open.id];
        if (open.id == id) {
            if (mark >= 0 && open.mark >= 0)
                m_tags->pair(mark, open.mark);
            return;
        }
        if (!open.element.endTagOptional())
            report(open.tag, Problem::NotClosedBefore, open.name, name);
    }
}

template <typename Char>
void Nesting<Char>::finish()
{
    for (const Open &open : std::as_const(m_open)) {
        if (!open.element.endTagOptional())
            report(open.tag, Problem::NotClosedAtEnd, open.name);
    }
    if (m_problems) {
        std::sort(m_problems->m_list.begin(), m_problems->m_list.end(),
                  [](const Problem &a, const Problem &b) { return a.range.start < b.range.start; });
    }
}

// Reads a page token by token, as many at a time as asked.
template <typename Char>
class PageReader {
public:
    explicit PageReader(Units<Char> text);
    PageReader(const PageReader &) = delete;
    PageReader &operator=(const PageReader &) = delete;

    // True once the whole page is read.
    bool read(int tokens);
    PageStructure take() { return std::move(m_page); }

private:
    static void pairBrackets(PageStructure::Marks &brackets, Units<Char> text, int start, int end,
                             bool script);

    Units<Char> m_text;
    PageStructure m_page;
    Nesting<Char> m_nesting;
    TagScanner<Char> m_scanner;
    bool m_done = false;
};

template <typename Char>
PageReader<Char>::PageReader(Units<Char> text)
    : m_text(text), m_nesting(text, &m_page.m_tags, &m_page.m_problems), m_scanner(text)
{
    // Every tag starts with a '<': room for all of them at once, so the list
    // is never copied while it grows. What a text's other '<' leave unused
    // is never touched, and costs no memory.
    size_t opened = 0;
    for (int pos = text.indexOf('<', 0); pos >= 0; pos = text.indexOf('<', pos + 1))
        ++opened;
    m_page.m_tags.reserve(opened);
}

template <typename Char>
bool PageReader<Char>::read(int tokens)
{
    Token token;
    for (int i = 0; i < tokens && !m_done; ++i) {
        if (!m_scanner.next(token)) {
            m_nesting.finish();
            m_done = true;
            break;
        }
        m_nesting.take(token);
        if (token.kind == Token::RawText && token.language != Token::NoLanguage)
            pairBrackets(m_page.m_brackets, m_text, token.start, token.end, token.language == Token::Script);
        if (token.kind == Token::RawText && token.language == Token::Style)
            m_page.m_styleSheetParts.append(Html::styleSheetParts(qtView(m_text), token.start, token.end));
    }
    return m_done;
}

// Pairs the brackets of a script or a style, passing over its strings and
// comments.
template <typename Char>
void PageReader<Char>::pairBrackets(PageStructure::Marks &brackets, Units<Char> text, int start,
                                    int end, bool script)
{
    static constexpr std::string_view openers = "([{";
    static constexpr std::string_view closers = ")]}";
    QList<int> open;
    for (int pos = start; pos < end; ++pos) {
        const Char c = text[pos];
        if (c == '"' || c == '\'' || (script && c == '`')) {
            for (++pos; pos < end && text[pos] != c; ++pos) {
                if (text[pos] == '\\')
                    ++pos;
                else if (c != '`' && (text[pos] == '\n' || text[pos] == '\r'))
                    break;
            }
        } else if (c == '/' && pos + 1 < end && text[pos + 1] == '*') {
            const int close = text.first(end).indexOf("*/", pos + 2);
            pos = close < 0 ? end : close + 1;
        } else if (script && c == '/' && pos + 1 < end && text[pos + 1] == '/') {
            while (pos < end && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
        } else if (c == '(' || c == '[' || c == '{') {
            open.append(brackets.add(pos, pos + 1));
        } else if (c == ')' || c == ']' || c == '}') {
            const size_t kind = closers.find(static_cast<char>(c));
            if (open.isEmpty() || text[brackets.start(open.last())] != Char(openers[kind]))
                continue;
            brackets.pair(open.takeLast(), brackets.add(pos, pos + 1));
        }
    }
}

PageStructure::PageStructure(QStringView text)
{
    PageReader<char16_t> reader(unitsOf(text));
    reader.read(std::numeric_limits<int>::max());
    *this = reader.take();
}

PageStructure::PageStructure(QByteArrayView utf8)
{
    PageReader<char> reader(unitsOf(utf8));
    reader.read(std::numeric_limits<int>::max());
    *this = reader.take();
}

PageStructureReader::PageStructureReader(QByteArrayView utf8)
    : m_reader(std::make_unique<PageReader<char>>(unitsOf(utf8)))
{
}

PageStructureReader::~PageStructureReader() = default;

bool PageStructureReader::readUntil(QDeadlineTimer deadline)
{
    // The clock is asked only now and then: it costs more than a tag.
    constexpr int tokensBetweenLooks = 512;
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
    if (i % blockSize == 0) {
        m_blockStarts.push_back(start);
        m_steps.push_back(0);
    } else {
        const int step = start - m_lastStart;
        if (step >= 0 && step < farStep) {
            m_steps.push_back(static_cast<quint16>(step));
        } else {
            m_steps.push_back(farStep);
            m_farStarts.emplace_back(i, start);
        }
    }
    m_lastStart = start;
    const int length = end - start;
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
        const bool fits = distance > farPartner && distance <= 0x7FFF;
        m_partnerDistances[static_cast<size_t>(from)] = fits ? static_cast<qint16>(distance) : farPartner;
        if (!fits) {
            const auto place = std::lower_bound(m_farPartners.begin(), m_farPartners.end(), std::pair(from, 0));
            m_farPartners.insert(place, {from, to});
        }
    }
}

int PageStructure::Marks::keptApart(const std::vector<std::pair<int, int>> &apart, int i)
{
    return std::lower_bound(apart.begin(), apart.end(), std::pair(i, std::numeric_limits<int>::min()))->second;
}

int PageStructure::Marks::start(int i) const
{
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
    const int mark = low - 1;
    if (mark < 0 || marks.end(mark) < offset + inside || marks.partner(mark) < 0)
        return std::nullopt;
    const int partner = marks.partner(mark);
    const auto range = [&marks](int i) { return Range{marks.start(i), marks.end(i) - marks.start(i)}; };
    return Match{range(mark), range(partner)};
}

std::optional<Match> PageStructure::matchAt(int offset) const
{
    if (auto tag = matchIn(m_tags, offset, 0))
        return tag;
    if (offset > 0) {
        if (auto before = matchIn(m_brackets, offset - 1, 1))
            return before;
    }
    return matchIn(m_brackets, offset, 1);
}

namespace {

template <typename Char>
QString completion(Units<Char> text, int offset)
{
    if (offset < 2 || offset > text.size() || !text.startsWith("</", offset - 2))
        return {};
    if (offset < text.size() && (letterOrNumberAt(text, offset) > 0 || text[offset] == '>'))
        return {};
    const Units<Char> before = text.first(offset - 2);
    Nesting<Char> nesting(before, nullptr, nullptr);
    TagScanner<Char> scanner(before);
    Token token;
    bool inside = false;
    while (scanner.next(token)) {
        nesting.take(token);
        inside = !token.terminated && token.kind != Token::RawText;
    }
    const Units<Char> name = nesting.innermostName();
    if (inside || name.isEmpty())
        return {};
    return name.toString() + u'>';
}

} // namespace

QString closingTagCompletion(QStringView text, int offset)
{
    return completion(unitsOf(text), offset);
}

QString closingTagCompletion(QByteArrayView utf8, int offset)
{
    return completion(unitsOf(utf8), offset);
}

} // namespace Html
