#include <core/TextSearch.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// PCRE's own prefix: CR LF ends a line for "^", "$" and ".", as the page's
// line breaks are CR LF.
const QString kLineBreakVerb = u"(*CRLF)"_s;

char32_t codePointBefore(const QString &text, int offset)
{
    const QChar last = text[offset - 1];
    if (last.isLowSurrogate() && offset >= 2 && text[offset - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[offset - 2], last);
    return last.unicode();
}

char32_t codePointAt(const QString &text, int offset)
{
    const QChar first = text[offset];
    if (first.isHighSurrogate() && offset + 1 < text.size() && text[offset + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[offset + 1]);
    return first.unicode();
}

bool isWordCharacter(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing;
}

} // namespace

TextSearch::TextSearch(const QString &pattern, SearchOptions options)
    : m_pattern(pattern)
    , m_options(options)
{
    if (!m_options.regularExpression)
        return;
    QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption
        | QRegularExpression::UseUnicodePropertiesOption;
    if (!m_options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    m_expression.setPattern(kLineBreakVerb + pattern);
    m_expression.setPatternOptions(flags);
}

bool TextSearch::isValid() const
{
    if (m_pattern.isEmpty())
        return false;
    return !m_options.regularExpression || m_expression.isValid();
}

QString TextSearch::errorMessage() const
{
    if (!m_options.regularExpression || m_expression.isValid())
        return {};
    const qsizetype at = std::max<qsizetype>(0, m_expression.patternErrorOffset() - kLineBreakVerb.size());
    return u"Not a valid regular expression: %1 at position %2"_s.arg(m_expression.errorString()).arg(at + 1);
}

std::optional<TextMatch> TextSearch::rawNext(const QString &text, int from) const
{
    if (m_options.regularExpression) {
        QRegularExpressionMatchIterator it = m_expression.globalMatch(text, from);
        while (it.hasNext()) {
            const QRegularExpressionMatch found = it.next();
            if (found.capturedLength() > 0)
                return TextMatch{static_cast<int>(found.capturedStart()), static_cast<int>(found.capturedLength())};
        }
        return std::nullopt;
    }
    const qsizetype found = text.indexOf(m_pattern, from, m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (found < 0)
        return std::nullopt;
    return TextMatch{static_cast<int>(found), static_cast<int>(m_pattern.size())};
}

bool TextSearch::isWhole(const QString &text, const TextMatch &match) const
{
    const int end = match.start + match.length;
    const bool startsInWord = match.start > 0 && isWordCharacter(codePointBefore(text, match.start))
        && isWordCharacter(codePointAt(text, match.start));
    const bool endsInWord = end < text.size() && isWordCharacter(codePointBefore(text, end))
        && isWordCharacter(codePointAt(text, end));
    return !startsInWord && !endsInWord;
}

bool TextSearch::accepts(const QString &text, const TextMatch &match) const
{
    return !m_options.wholeWord || isWhole(text, match);
}

std::optional<TextMatch> TextSearch::next(const QString &text, int from) const
{
    if (!isValid())
        return std::nullopt;
    for (int at = std::max(0, from); at <= text.size();) {
        const std::optional<TextMatch> found = rawNext(text, at);
        if (!found || accepts(text, *found))
            return found;
        at = found->start + 1;
    }
    return std::nullopt;
}

std::optional<TextMatch> TextSearch::previous(const QString &text, int before) const
{
    if (!isValid() || before <= 0)
        return std::nullopt;
    if (!m_options.regularExpression) {
        const Qt::CaseSensitivity sensitivity = m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (qsizetype at = before - 1; at >= 0; --at) {
            at = text.lastIndexOf(m_pattern, at, sensitivity);
            if (at < 0)
                break;
            const TextMatch match{static_cast<int>(at), static_cast<int>(m_pattern.size())};
            if (accepts(text, match))
                return match;
        }
        return std::nullopt;
    }
    // A regular expression runs forward only: the last occurrence found
    // before the offset is the one.
    std::optional<TextMatch> last;
    for (std::optional<TextMatch> found = next(text, 0); found && found->start < before;
         found = next(text, found->start + 1))
        last = found;
    return last;
}

// Every occurrence, from the start, none overlapping the one before. A
// regular expression without the whole-word condition runs through the
// text once, handing over its groups.
void TextSearch::forEach(const QString &text,
                         const std::function<void(const TextMatch &, const QRegularExpressionMatch *)> &use) const
{
    if (!isValid())
        return;
    if (m_options.regularExpression && !m_options.wholeWord) {
        QRegularExpressionMatchIterator it = m_expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch found = it.next();
            if (found.capturedLength() > 0)
                use(TextMatch{static_cast<int>(found.capturedStart()), static_cast<int>(found.capturedLength())}, &found);
        }
        return;
    }
    for (std::optional<TextMatch> found = next(text, 0); found; found = next(text, found->start + found->length))
        use(*found, nullptr);
}

int TextSearch::count(const QString &text) const
{
    int count = 0;
    forEach(text, [&count](const TextMatch &, const QRegularExpressionMatch *) { ++count; });
    return count;
}

QString TextSearch::replacementFor(const QString &text, const TextMatch &match, const QString &replacement) const
{
    if (!m_options.regularExpression)
        return replacement;
    return expanded(replacement, m_expression.match(text, match.start, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption));
}

QString TextSearch::expanded(const QString &replacement, const QRegularExpressionMatch &found)
{
    QString result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != u'\\' || i + 1 == replacement.size()) {
            result += c;
            continue;
        }
        const QChar escaped = replacement[++i];
        if (escaped.isDigit() && escaped.unicode() < 0x80)
            result += found.captured(escaped.unicode() - u'0');
        else if (escaped == u'\\')
            result += u'\\';
        else
            result += QStringView(replacement).mid(i - 1, 2);
    }
    return result;
}

Replacement TextSearch::replaceAll(const QString &text, const QString &replacement) const
{
    Replacement result;
    int copiedTo = -1;
    forEach(text, [&](const TextMatch &found, const QRegularExpressionMatch *groups) {
        if (copiedTo < 0)
            result.start = copiedTo = found.start;
        result.text += QStringView(text).mid(copiedTo, found.start - copiedTo);
        if (!m_options.regularExpression)
            result.text += replacement;
        else
            result.text += groups ? expanded(replacement, *groups) : replacementFor(text, found, replacement);
        copiedTo = found.start + found.length;
        ++result.count;
    });
    if (copiedTo >= 0)
        result.length = copiedTo - result.start;
    return result;
}
