#include <html/PageStructure.h>

#include "Elements.h"
#include "TagScanner.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace Html {

namespace {

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Element names compared without regard to case, looked up without making a
// string of the name first.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const
    {
        size_t hash = 14695981039346656037u;
        for (const char16_t c : name)
            hash = (hash ^ asciiLower(c)) * 1099511628211u;
        return hash;
    }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const
    {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(),
                          [](char16_t x, char16_t y) { return asciiLower(x) == asciiLower(y); });
    }
};

} // namespace

// The elements open at each point of the page, as its tags open and close
// them, with what does not balance.
class Nesting {
public:
    // Both lists may be null: the tags pair up, or the problems are noted,
    // only where they are given.
    Nesting(QStringView text, QList<PageStructure::Mark> *tags, QList<Problem> *problems)
        : m_text(text), m_tags(tags), m_problems(problems)
    {
    }

    void take(const Token &token);
    void finish();
    // The name of the innermost open element as its opening tag spells it,
    // or empty.
    QStringView innermostName() const
    {
        return m_open.isEmpty() ? QStringView() : m_open.last().name;
    }

private:
    struct Open {
        Range tag;
        int mark;      // in m_tags, or -1
        QStringView name;
        Element element;
        int id;
    };

    int idOf(QStringView name, Element &element);
    int addMark(const Token &token);
    void report(Range range, QString reason)
    {
        if (m_problems)
            m_problems->append(Problem{range, std::move(reason)});
    }

    QStringView m_text;
    QList<PageStructure::Mark> *m_tags;
    QList<Problem> *m_problems;
    QList<Open> m_open;
    // Element names, their numbers, what HTML says of each and how many of
    // each are open.
    std::unordered_map<std::u16string, int, NameHash, NameEqual> m_ids;
    QList<Element> m_elements;
    QList<int> m_openCount;
};

int Nesting::idOf(QStringView name, Element &element)
{
    const std::u16string_view key(name.utf16(), static_cast<size_t>(name.size()));
    const auto found = m_ids.find(key);
    if (found != m_ids.end()) {
        element = m_elements[found->second];
        return found->second;
    }
    const int id = static_cast<int>(m_ids.size());
    m_ids.emplace(key, id);
    element = Element::named(name);
    m_elements.append(element);
    m_openCount.append(0);
    return id;
}

int Nesting::addMark(const Token &token)
{
    if (!m_tags)
        return -1;
    m_tags->append(PageStructure::Mark{token.start, token.end, -1});
    return static_cast<int>(m_tags->size() - 1);
}

void Nesting::take(const Token &token)
{
    if (token.kind != Token::OpeningTag && token.kind != Token::ClosingTag)
        return;
    const QStringView name = m_text.sliced(token.nameStart, token.nameLength);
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
        const QString written = name.toString();
        report(range, element.isVoid() ? u"</%1> is not needed: <%1> has no closing tag"_s.arg(written)
                                       : u"</%1> has no open <%1> to close"_s.arg(written));
        return;
    }
    for (;;) {
        const Open open = m_open.takeLast();
        --m_openCount[open.id];
        if (open.id == id) {
            if (mark >= 0 && open.mark >= 0) {
                (*m_tags)[mark].partner = open.mark;
                (*m_tags)[open.mark].partner = mark;
            }
            return;
        }
        if (!open.element.endTagOptional())
            report(open.tag, u"<%1> is not closed before </%2>"_s.arg(open.name.toString(), name.toString()));
    }
}

void Nesting::finish()
{
    for (const Open &open : std::as_const(m_open)) {
        if (!open.element.endTagOptional())
            report(open.tag, u"<%1> is not closed before the end of the page"_s.arg(open.name.toString()));
    }
}

PageStructure::PageStructure(QStringView text)
{
    Nesting nesting(text, &m_tags, &m_problems);
    TagScanner scanner(text);
    Token token;
    while (scanner.next(token)) {
        nesting.take(token);
        if (token.kind == Token::RawText && token.language != Token::NoLanguage)
            pairBrackets(text, token.start, token.end, token.language == Token::Script);
        if (token.kind == Token::RawText && token.language == Token::Style)
            m_styleSheetParts.append(Html::styleSheetParts(text, token.start, token.end));
    }
    nesting.finish();
    std::sort(m_problems.begin(), m_problems.end(),
              [](const Problem &a, const Problem &b) { return a.range.start < b.range.start; });
}

// Pairs the brackets of a script or a style, passing over its strings and
// comments.
void PageStructure::pairBrackets(QStringView text, int start, int end, bool script)
{
    static constexpr QStringView openers = u"([{";
    static constexpr QStringView closers = u")]}";
    QList<int> open;
    for (int pos = start; pos < end; ++pos) {
        const QChar c = text[pos];
        if (c == u'"' || c == u'\'' || (script && c == u'`')) {
            for (++pos; pos < end && text[pos] != c; ++pos) {
                if (text[pos] == u'\\')
                    ++pos;
                else if (c != u'`' && (text[pos] == u'\n' || text[pos] == u'\r'))
                    break;
            }
        } else if (c == u'/' && pos + 1 < end && text[pos + 1] == u'*') {
            const qsizetype close = text.first(end).indexOf(u"*/", pos + 2);
            pos = close < 0 ? end : static_cast<int>(close) + 1;
        } else if (script && c == u'/' && pos + 1 < end && text[pos + 1] == u'/') {
            while (pos < end && text[pos] != u'\n' && text[pos] != u'\r')
                ++pos;
        } else if (openers.contains(c)) {
            open.append(static_cast<int>(m_brackets.size()));
            m_brackets.append(Mark{pos, pos + 1, -1});
        } else if (const qsizetype kind = closers.indexOf(c); kind >= 0) {
            if (open.isEmpty() || text[m_brackets[open.last()].start] != openers[kind])
                continue;
            const int opener = open.takeLast();
            m_brackets[opener].partner = static_cast<int>(m_brackets.size());
            m_brackets.append(Mark{pos, pos + 1, opener});
        }
    }
}

// The mark at offset: the last one starting at or before it that reaches
// at least inside characters past it.
std::optional<Match> PageStructure::matchIn(const QList<Mark> &marks, int offset, int inside)
{
    const auto after = std::upper_bound(marks.begin(), marks.end(), offset,
                                        [](int pos, const Mark &mark) { return pos < mark.start; });
    if (after == marks.begin())
        return std::nullopt;
    const Mark &mark = *(after - 1);
    if (mark.end < offset + inside || mark.partner < 0)
        return std::nullopt;
    const Mark &partner = marks[mark.partner];
    return Match{{mark.start, mark.end - mark.start}, {partner.start, partner.end - partner.start}};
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

QString closingTagCompletion(QStringView text, int offset)
{
    if (offset < 2 || offset > text.size() || text.sliced(offset - 2, 2) != u"</")
        return {};
    if (offset < text.size() && (text[offset].isLetterOrNumber() || text[offset] == u'>'))
        return {};
    const QStringView before = text.first(offset - 2);
    Nesting nesting(before, nullptr, nullptr);
    TagScanner scanner(before);
    Token token;
    bool inside = false;
    while (scanner.next(token)) {
        nesting.take(token);
        inside = !token.terminated && token.kind != Token::RawText;
    }
    const QStringView name = nesting.innermostName();
    if (inside || name.isEmpty())
        return {};
    return name.toString() + u'>';
}

} // namespace Html
