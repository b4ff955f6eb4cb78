/*
 * Finds, counts and replaces occurrences of a plain text or a regular expression. The constructor
 * settles once whether the pattern is usable. The searches then go through first(), which takes
 * raw hits from firstRaw() and applies the whole-word and surrogate rules to them. The methods for
 * a whole text make it valid UTF-16 beforehand and call first() with an offset they carry forward.
 * A caller that searches a stretch of a page can also get NeedsMore, with the offset to go on
 * from.
 */
#include <core/TextSearch.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// PCRE's own prefix: one attempt at a match may take a million steps of
// backtracking (some milliseconds) and 32 MiB, and CR LF ends a line for
// "^", "$" and ".", as the page's line breaks are CR LF.
constexpr QLatin1StringView kPatternPrefix{"(*LIMIT_MATCH=1000000)(*LIMIT_HEAP=32768)(*CRLF)"};

// The offset must be at least 1. A surrogate without its partner comes back as its own value,
// which isWordCharacter() does not count as part of a word.
char32_t codePointBefore(QStringView text, qsizetype offset)
{
    const QChar last = text[offset - 1];
    if (last.isLowSurrogate() && offset >= 2 && text[offset - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[offset - 2], last);
    return last.unicode();
}

char32_t codePointAt(QStringView text, qsizetype offset)
{
    const QChar first = text[offset];
    if (first.isHighSurrogate() && offset + 1 < text.size() && text[offset + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[offset + 1]);
    return first.unicode();
}

// Combining marks count, so that an "e" followed by U+0301 does not look like the end of a word.
bool isWordCharacter(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing;
}

bool isInsidePair(QStringView text, qsizetype offset)
{
    return offset > 0 && offset < text.size() && text[offset].isLowSurrogate() && text[offset - 1].isHighSurrogate();
}

// The expression engine is told the text is valid UTF-16, so that it does
// not check the whole of it on every call: a lone surrogate becomes U+FFFD,
// which keeps every offset.
QString validUtf16(const QString &text)
{
    if (text.isValidUtf16())
        return text;
    QString valid = text;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QChar c = valid[i];
        if (c.isHighSurrogate() && i + 1 < valid.size() && valid[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

TextMatch matchOf(qsizetype start, qsizetype length)
{
    return TextMatch{static_cast<int>(start), static_cast<int>(length)};
}

} // namespace

TextSearch::TextSearch(const QString &pattern, SearchOptions options)
    : m_pattern(pattern)
    , m_options(options)
    , m_valid(!pattern.isEmpty())
{
    // Plain text leaves m_expression without a pattern, so the other methods look at this option
    // before they use it.
    if (!m_options.regularExpression)
        return;
    // Multiline lets "^" and "$" match at line breaks inside the page. The Unicode option makes
    // \w, \d and \b go by Unicode properties instead of ASCII.
    QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption
        | QRegularExpression::UseUnicodePropertiesOption;
    if (!m_options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    // PCRE reads these settings at the very start of a pattern only, so nothing may come before
    // the prefix.
    m_expression.setPattern(kPatternPrefix + pattern);
    m_expression.setPatternOptions(flags);
    // The prefix alone compiles, so an empty pattern has to be ruled out separately.
    m_valid = !m_pattern.isEmpty() && m_expression.isValid();
}

QString TextSearch::errorMessage() const
{
    if (!m_options.regularExpression || m_expression.isValid())
        return {};
    // The engine counts the 48 characters of the prefix: its offset 51 is offset 3 of what was
    // typed, shown as position 4. An error placed inside the prefix is shown at position 1.
    const qsizetype at = std::max<qsizetype>(0, m_expression.patternErrorOffset() - kPatternPrefix.size());
    return u"Not a valid regular expression: %1 at position %2"_s.arg(m_expression.errorString()).arg(at + 1);
}

TextSearch::Found TextSearch::firstRaw(QStringView text, qsizetype from, bool pageGoesOn, bool atFromOnly) const
{
    if (!m_options.regularExpression) {
        const Qt::CaseSensitivity sensitivity = m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const qsizetype found = atFromOnly
            ? (text.sliced(from).startsWith(m_pattern, sensitivity) ? from : -1)
            : text.indexOf(m_pattern, from, sensitivity);
        if (found >= 0)
            return {Found::Match, matchOf(found, m_pattern.size()), {}};
        // An occurrence may begin in the last characters and go on after them.
        const qsizetype undecided = std::max(from, text.size() - m_pattern.size() + 1);
        // With 10 characters and a pattern of 3, a start at 8 or 9 has too little text left to be
        // ruled out. A pattern of one character leaves no such start. An anchored search is
        // decided if the whole pattern had room at `from`.
        if (!pageGoesOn || undecided >= text.size() || (atFromOnly && undecided > from))
            return {};
        return {Found::NeedsMore, matchOf(undecided, 0), {}};
    }
    // While the page goes on, running into the end of the stretch counts as partial even if a
    // shorter match is complete: "a+" on "baa" could still grow, so it is NeedsMore at 1 and not a
    // match of two.
    const auto type = pageGoesOn ? QRegularExpression::PartialPreferFirstMatch : QRegularExpression::NormalMatch;
    // This skips the engine's own check, so `text` must already be valid UTF-16; a lone surrogate
    // here would be undefined behaviour.
    QRegularExpression::MatchOptions options = QRegularExpression::DontCheckSubjectStringMatchOption;
    if (atFromOnly)
        options |= QRegularExpression::AnchorAtOffsetMatchOption;
    const auto found = [from, atFromOnly](const QRegularExpressionMatch &match) -> Found {
        // The engine gives up on an attempt past its limits as on no match
        // at all, but for a result that is not valid.
        if (!match.isValid())
            return {Found::TooCostly, {}, {}};
        if (match.hasPartialMatch())
            return {Found::NeedsMore, matchOf(std::max(from, match.capturedStart()), 0), {}};
        // Anchoring fixes where the attempt begins, not where the match is reported: \K moves its
        // start, and the global match below moves on past an empty one.
        if (!match.hasMatch() || (atFromOnly && match.capturedStart() != from))
            return {};
        return {Found::Match, matchOf(match.capturedStart(), match.capturedLength()), match};
    };
    // One match, not an iterator, which works out the match after it too.
    const QRegularExpressionMatch single = m_expression.match(text, from, type, options);
    if (!single.hasMatch() || single.capturedLength() > 0)
        return found(single);
    // An empty occurrence: the next ones as a global match finds them.
    QRegularExpressionMatchIterator it = m_expression.globalMatch(text, single.capturedStart(), type, options);
    // "x*" on "abx" is empty at 0 and 1 and is then found as "x" at 2. A partial match ends the
    // walk as well, through found().
    while (it.hasNext()) {
        const QRegularExpressionMatch next = it.next();
        if (!next.hasMatch() || next.capturedLength() > 0)
            return found(next);
    }
    // An attempt past the limits ends the iteration just as running out of matches does; the
    // iterator's validity tells the two apart.
    if (!it.isValid())
        return {Found::TooCostly, {}, {}};
    return {};
}

// An edge is refused if there are word characters on both sides of it: "cat" in "concat" starts
// inside a word, while "-1" in "a-1" is whole. The match must not be empty, as the character
// before its end is read.
bool TextSearch::isWhole(QStringView text, const TextMatch &match)
{
    const int end = match.start + match.length;
    const bool startsInWord = match.start > 0 && isWordCharacter(codePointBefore(text, match.start))
        && isWordCharacter(codePointAt(text, match.start));
    const bool endsInWord = end < text.size() && isWordCharacter(codePointBefore(text, end))
        && isWordCharacter(codePointAt(text, end));
    return !startsInWord && !endsInWord;
}

TextSearch::Found TextSearch::first(QStringView text, qsizetype from, bool pageGoesOn, bool atFromOnly) const
{
    if (!m_valid || from > text.size())
        return {};
    // Each round either returns or moves past the start of a refused occurrence, so the loop ends.
    // A start between the halves of a surrogate pair moves to the next character.
    for (qsizetype at = from;;) {
        if (isInsidePair(text, at))
            ++at;
        Found found = firstRaw(text, at, pageGoesOn, atFromOnly);
        // Where to go on from is a whole character, before the one it is in.
        if (found.kind == Found::NeedsMore && found.match.start > at && isInsidePair(text, found.match.start))
            --found.match.start;
        if (found.kind != Found::Match || !m_options.wholeWord)
            return found;
        // Whether it ends inside a word depends on the character after it.
        if (pageGoesOn && found.match.start + found.match.length == text.size())
            return {Found::NeedsMore, matchOf(found.match.start, 0), {}};
        if (isWhole(text, found.match))
            return found;
        if (atFromOnly)
            return {};
        // Going on from the end would skip overlapping candidates: for "a a" in "ba a a" the hit
        // at 1 starts inside a word, but the one at 3 is whole.
        at = found.match.start + 1;
    }
}

QString TextSearch::replacementFor(const Found &found, const QString &replacement) const
{
    if (!m_options.regularExpression)
        return replacement;
    return expanded(replacement, found.groups);
}

std::optional<TextMatch> TextSearch::next(const QString &text, int from) const
{
    const Found found = first(validUtf16(text), std::max(0, from), false);
    if (found.kind != Found::Match)
        return std::nullopt;
    return found.match;
}

// Every occurrence from the start, each one after the start of the one
// before, in one pass through the text.
std::optional<TextMatch> TextSearch::previous(const QString &text, int before) const
{
    const QString subject = validUtf16(text);
    std::optional<TextMatch> last;
    for (qsizetype at = 0;;) {
        const Found found = first(subject, at, false);
        // An occurrence found earlier is dropped here, because a later one before `before` may
        // have been missed.
        if (found.kind == Found::TooCostly)
            return std::nullopt;
        if (found.kind != Found::Match || found.match.start >= before)
            return last;
        last = found.match;
        // Overlapping occurrences count here: for "aa" in "aaaa" with `before` 3 the starts are 0,
        // 1 and 2, and the result is 2.
        at = found.match.start + 1;
    }
}

int TextSearch::count(const QString &text) const
{
    const QString subject = validUtf16(text);
    int count = 0;
    // Going on from the end leaves overlapping occurrences out: "aa" in "aaa" counts once. The
    // offset grows each time because occurrences are never empty.
    for (Found found = first(subject, 0, false); found.kind == Found::Match;
         found = first(subject, found.match.start + found.match.length, false))
        ++count;
    return count;
}

QString TextSearch::replacementFor(const QString &text, const TextMatch &match, const QString &replacement) const
{
    if (!m_options.regularExpression)
        return replacement;
    // Matching again in the whole text, anchored at the occurrence, lets lookaround see its
    // surroundings. If nothing matches there, the groups are empty.
    return expanded(replacement, m_expression.match(validUtf16(text), match.start, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption));
}

QString TextSearch::expanded(const QString &replacement, const QRegularExpressionMatch &found)
{
    QString result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == replacement.size()) {
            result += c;
            continue;
        }
        const QChar escaped = replacement[++i];
        // QChar::isDigit() accepts digits of other scripts, for which the subtraction would give
        // no group number. One digit is read, so "\12" is group 1 followed by "2". Other escapes
        // such as "\n" keep both characters.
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
    // The groups of a match read from the subject, so it has to outlive the loop.
    const QString subject = validUtf16(text);
    Replacement result;
    int copiedTo = -1;
    for (Found found = first(subject, 0, false); found.kind == Found::Match;
         found = first(subject, found.match.start + found.match.length, false)) {
        // Replacing "-" with "+" in "a-b-c" sets the start to 1, builds "+b+" with the "b" copied
        // from between the occurrences, and ends with length 3 and count 2.
        if (copiedTo < 0)
            result.start = copiedTo = found.match.start;
        result.text += QStringView(subject).mid(copiedTo, found.match.start - copiedTo);
        result.text += replacementFor(found, replacement);
        copiedTo = found.match.start + found.match.length;
        ++result.count;
    }
    if (copiedTo >= 0)
        result.length = copiedTo - result.start;
    return result;
}
