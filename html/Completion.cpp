/*
 * Works out what is being typed at the caret of a page, lists the names that could continue it and
 * builds the text to insert for a chosen name. The page is cut off at the caret and run through
 * the tag scanner; whether a token is left unfinished there, and of which kind, decides between an
 * element's name, an attribute's name, a character reference and nothing. The resulting context is
 * all that the later steps get: it selects and filters the vocabulary, sets the letter case and
 * shapes the inserted text. No state is kept between calls, but a reading can hand out places from
 * which a later one may start.
 */
#include <html/Completion.h>

#include <html/Vocabulary.h>

#include "Elements.h"
#include "TagScanner.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Html {

namespace {

// The longest name of a character reference, "CounterClockwiseContourIntegral;".
constexpr int longestReferenceName = 32;

template <typename Char>
constexpr bool isDigit(Char c)
{
    return c >= '0' && c <= '9';
}

template <typename Char>
constexpr bool isNameUnit(Char c)
{
    return isAsciiLetter(c) || isDigit(c) || c == '-';
}

// Empty text counts as a name, which is what lets a list be offered before its first letter is
// typed.
template <PageText Text>
bool isName(Text text)
{
    for (int i = 0; i < sizeOf(text); ++i) {
        if (!isNameUnit(unitAt(text, i)))
            return false;
    }
    return true;
}

// The content of a title and of a text area reads character references;
// that of the other elements with raw content does not.
template <PageText Text>
bool readsReferences(Text element)
{
    return spells(element, "title") || spells(element, "textarea");
}

// A character reference being typed at the end of text: "&" and letters or
// digits, the first a letter.
template <PageText Text>
CompletionContext referenceAtEnd(Text text)
{
    const int end = sizeOf(text);
    int start = end;
    // The walk back stops after 32 units, so a long run of letters costs little; the unit before
    // start is then one more letter, not '&', and the run is no reference.
    while (start > 0 && end - start < longestReferenceName
           && (isAsciiLetter(unitAt(text, start - 1)) || isDigit(unitAt(text, start - 1))))
        --start;
    // A bare "&" passes with an empty name, since start equals end; "&1" fails on its digit and
    // "&#" because '#' stands before the end.
    if (start == 0 || unitAt(text, start - 1) != '&' || (start < end && !isAsciiLetter(unitAt(text, start))))
        return {};
    CompletionContext context;
    context.kind = CompletionContext::CharacterReference;
    context.nameStart = start;
    context.typed = toQString(text.sliced(start, end - start));
    return context;
}

// What is being typed at the end of text, which ends inside the start tag
// tag: its name, an attribute's name, or nothing (inside a value).
template <PageText Text>
CompletionContext inStartTag(Text text, const Token &tag)
{
    const int end = sizeOf(text);
    const auto at = [&text](int pos) { return unitAt(text, pos); };
    CompletionContext context;
    if (tag.nameStart + tag.nameLength == end) {
        const Text name = text.sliced(tag.nameStart, tag.nameLength);
        if (!isName(name))
            return {};
        context.kind = CompletionContext::ElementName;
        context.nameStart = tag.nameStart;
        context.typed = toQString(name);
        return context;
    }
    context.element = toQString(text.sliced(tag.nameStart, tag.nameLength));
    const auto skipSpaces = [&at, end](int pos) {
        while (pos < end && isSpace(at(pos)))
            ++pos;
        return pos;
    };
    // A refused name returns a fresh context, not the captured one, whose element and written
    // names are already filled in.
    const auto attributeFrom = [&](int start) {
        const Text typed = text.sliced(start, end - start);
        if (!isName(typed))
            return CompletionContext{};
        context.kind = CompletionContext::AttributeName;
        context.nameStart = start;
        context.typed = toQString(typed);
        return context;
    };
    // As the scanner reads attributes, up to the end.
    int pos = tag.nameStart + tag.nameLength;
    // With <td align="left" wi the first round adds "align" to written and steps past the closing
    // quote; the second reaches the end inside "wi" and returns it as the typed name. The name at
    // the caret is never added to written, so it does not rule itself out of the list.
    for (;;) {
        const int spacesFrom = pos;
        pos = skipSpaces(pos);
        // At the end a new name can start only after a space: right after a closing quote or a '/'
        // there is nothing to complete.
        if (pos >= end)
            return pos > spacesFrom ? attributeFrom(end) : CompletionContext{};
        if (at(pos) == '/') {
            ++pos;
            continue;
        }
        const int nameStart = pos;
        // The first unit is taken whatever it is, even '=', so each round moves forward and the
        // loop ends.
        ++pos;
        while (pos < end && !isSpace(at(pos)) && at(pos) != '/' && at(pos) != '>' && at(pos) != '=')
            ++pos;
        if (pos >= end)
            return attributeFrom(nameStart);
        // Lowered because the later look-up in written is case-sensitive: HREF in the tag must
        // rule out "href".
        context.written.append(toQString(text.sliced(nameStart, pos - nameStart)).toLower());
        const int afterName = pos;
        pos = skipSpaces(pos);
        if (pos >= end)
            return pos > afterName ? attributeFrom(end) : CompletionContext{};
        if (at(pos) != '=')
            continue;
        pos = skipSpaces(pos + 1);
        if (pos >= end)
            return {};
        const UnitOf<Text> quote = at(pos);
        if (quote == '"' || quote == '\'') {
            // Without a closing quote before the caret, the caret stands inside the value, where
            // nothing is completed.
            const int closingQuote = indexOf(text, static_cast<char>(quote), pos + 1);
            if (closingQuote < 0)
                return {};
            pos = closingQuote + 1;
        } else {
            // A '/' belongs to an unquoted value, unlike between attributes, so href=a/b is read
            // as one value.
            while (pos < end && !isSpace(at(pos)) && at(pos) != '>')
                ++pos;
            if (pos >= end)
                return {};
        }
    }
}

// How the content after a tag is read: as markup, or as the raw content of
// a script, a style or the like.
template <PageText Text>
Content contentAfter(Text text, const Token &token)
{
    if (token.kind != Token::OpeningTag || token.selfClosing)
        return Content::Markup;
    return Element::named(text.sliced(token.nameStart, token.nameLength)).content();
}

// Reads page from the given place to the caret. That place must be one where markup is read, such
// as 0 or an entry of places; started inside a script, the scanner would take its code for tags.
// An offset outside the page gives nothing, and a start beyond the caret is moved back to it.
template <PageText Text>
CompletionContext contextIn(Text page, int offset, int from, QList<int> *places)
{
    if (offset < 0 || offset > sizeOf(page))
        return {};
    from = std::clamp(from, 0, offset);
    // Cutting at the caret is what leaves the tag around it unfinished, even if its '>' follows in
    // the page.
    const Text text = page.sliced(from, offset - from);
    TagScanner<Text> scanner(text);
    Token token;
    Token opening;
    int lastPlace = from;
    CompletionContext context;
    bool inToken = false;
    while (scanner.next(token)) {
        if (!token.terminated) {
            inToken = true;
            break;
        }
        if (token.kind == Token::OpeningTag)
            opening = token;
        const Content content = contentAfter(text, token);
        // The scanner has to be told before the next token is read, or the content of a script
        // would be scanned as markup.
        scanner.contentFollows(token, content);
        // A place is kept only where markup follows, so that a reading begun there needs no
        // knowledge of an open script or style. Places are offsets in the page, at least
        // completionReadingSpacing apart, and are added to whatever the list already holds.
        if (places && content == Content::Markup && from + token.end - lastPlace >= completionReadingSpacing) {
            lastPlace = from + token.end;
            places->append(lastPlace);
        }
    }
    if (!inToken) {
        // A '<' as the last unit starts an element name that is still empty, placed just after it.
        if (sizeOf(text) > 0 && unitAt(text, sizeOf(text) - 1) == '<') {
            context.kind = CompletionContext::ElementName;
            context.nameStart = sizeOf(text);
        } else {
            context = referenceAtEnd(text);
        }
    } else if (token.kind == Token::OpeningTag) {
        context = inStartTag(text, token);
    } else if (token.kind == Token::RawText && token.start == opening.end
               && readsReferences(text.sliced(opening.nameStart, opening.nameLength))) {
        context = referenceAtEnd(text);
    }
    // Back from the cut text to the page: a name at 7 in a reading from 100 stands at 107. An
    // empty context is left alone, so that it compares equal wherever the reading began.
    if (context.kind != CompletionContext::Nothing)
        context.nameStart += from;
    return context;
}

enum class LetterCase { Lower, Upper };

// Capitals when every letter typed is one.
LetterCase caseOf(const QString &typed)
{
    // Digits and hyphens count neither way: "H1" gives capitals, while "Di", "1" and empty text
    // give small letters.
    bool capitals = false;
    for (const QChar c : typed) {
        if (c.isLower())
            return LetterCase::Lower;
        capitals = capitals || c.isUpper();
    }
    return capitals ? LetterCase::Upper : LetterCase::Lower;
}

QString inCase(std::string_view name, LetterCase letterCase)
{
    const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return letterCase == LetterCase::Upper ? text.toUpper() : text;
}

// Empty typed text fits every name, and a name typed in full still fits itself.
bool continues(std::string_view name, const QString &typed)
{
    return QLatin1StringView(name.data(), static_cast<qsizetype>(name.size())).startsWith(typed, Qt::CaseInsensitive);
}

// Each name of a list of names each followed by a space.
template <typename Take>
void forEachName(std::string_view names, Take take)
{
    // The last name needs its space too: without one, find gives npos, space + 1 wraps to 0 and
    // the loop starts over.
    for (size_t start = 0; start < names.size();) {
        const size_t space = names.find(' ', start);
        take(names.substr(start, space - start));
        start = space + 1;
    }
}

// What a reference stands for, as the list shows it: the characters, or
// their code points when they do not show on their own (spaces, controls,
// combining marks).
QString referenceNote(std::u16string_view characters)
{
    const QString text = QString::fromUtf16(characters.data(), static_cast<qsizetype>(characters.size()));
    // Only the first code point decides, so a letter followed by a combining mark is shown as
    // text. Empty text yields 0 here, which does not print, and ends as an empty note.
    const char32_t first = text.toUcs4().value(0);
    const bool shows = QChar::isPrint(first) && !QChar::isSpace(first) && !QChar::isMark(first);
    if (shows)
        return text;
    QStringList codes;
    // Four hexadecimal digits at least: 0xA0, the no-break space, becomes "U+00A0".
    for (const char32_t c : text.toUcs4())
        codes.append(u"U+%1"_s.arg(static_cast<uint>(c), 4, 16, QChar(u'0')).toUpper());
    return codes.join(u' ');
}

QList<CompletionEntry> elementEntries(const QString &typed)
{
    const LetterCase letterCase = caseOf(typed);
    QList<CompletionEntry> entries;
    for (const ElementInfo &element : elements()) {
        if (continues(element.name, typed))
            entries.append({inCase(element.name, letterCase), QString::fromUtf8(element.note.data(), static_cast<qsizetype>(element.note.size()))});
    }
    return entries;
}

QList<CompletionEntry> attributeEntries(const CompletionContext &context)
{
    // Before a letter is typed, in the case of the tag's name.
    const LetterCase letterCase = caseOf(context.typed.isEmpty() ? context.element : context.typed);
    std::vector<std::string_view> names;
    const auto take = [&](std::string_view name) {
        const QString lower = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        if (continues(name, context.typed) && !context.written.contains(lower))
            names.push_back(name);
    };
    // An element the vocabulary does not know still gets the global and event handler attributes
    // below.
    if (const ElementInfo *element = elementNamed(context.element))
        forEachName(element->attributes, take);
    forEachName(globalAttributes(), take);
    forEachName(eventHandlerAttributes(), take);
    // Sorting comes first because unique drops only neighbouring duplicates, such as a name found
    // both in the element's own list and in the global one.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    QList<CompletionEntry> entries;
    for (const std::string_view name : names)
        entries.append({inCase(name, letterCase), QString()});
    return entries;
}

QList<CompletionEntry> referenceEntries(const QString &typed)
{
    // The bytes must outlive wanted, which only points into them. Unlike the other lists, this one
    // is matched by exact case, since case tells references apart.
    const QByteArray prefix = typed.toLatin1();
    const std::string_view wanted(prefix.constData(), static_cast<size_t>(prefix.size()));
    const std::span<const CharacterReference> references = characterReferences();
    // Relies on the references being sorted by name: those with the wanted prefix then stand
    // together from this point, and the loop can stop at the first that lacks it.
    auto at = std::lower_bound(references.begin(), references.end(), wanted,
                               [](const CharacterReference &reference, std::string_view key) { return reference.name < key; });
    QList<CompletionEntry> entries;
    for (; at != references.end() && at->name.starts_with(wanted); ++at) {
        // Forms without the semicolon are passed over, so "amp" and "amp;" do not both appear.
        if (at->name.ends_with(';'))
            entries.append({QString::fromLatin1(at->name.data(), static_cast<qsizetype>(at->name.size())),
                            referenceNote(at->characters)});
    }
    // As a reader looks them up: "eacute;" before "eDDot;", the small one
    // first where only the case differs.
    std::sort(entries.begin(), entries.end(), [](const CompletionEntry &a, const CompletionEntry &b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        // Small letters have the higher codes ('e' is 101, 'E' is 69), so the greater name goes
        // first: "eth;" before "ETH;".
        return order != 0 ? order < 0 : a.name > b.name;
    });
    return entries;
}

} // namespace

CompletionContext completionContext(QStringView text, int offset, int from, QList<int> *places)
{
    return contextIn(text, offset, from, places);
}

// Here offset, from, places and nameStart count bytes, not UTF-16 units: an "é" before the caret
// counts as two.
CompletionContext completionContext(QByteArrayView utf8, int offset, int from, QList<int> *places)
{
    return contextIn(utf8, offset, from, places);
}

// Tells whether the character just typed is the one that begins a name, so "<d" opens the list but
// "<di" does not. A "<" alone does not either, as its name is still empty.
bool opensAsTyped(const CompletionContext &context, QChar typed)
{
    switch (context.kind) {
    case CompletionContext::Nothing:
        return false;
    case CompletionContext::AttributeName:
        // An empty attribute name opens only on a space, not on a line break or tab that also
        // separates attributes.
        if (context.typed.isEmpty())
            return typed == u' ';
        [[fallthrough]];
    case CompletionContext::ElementName:
    case CompletionContext::CharacterReference:
        return context.typed.size() == 1 && context.typed[0] == typed;
    }
    return false;
}

QList<CompletionEntry> completionEntries(const CompletionContext &context)
{
    switch (context.kind) {
    case CompletionContext::Nothing:
        return {};
    case CompletionContext::ElementName:
        return elementEntries(context.typed);
    case CompletionContext::AttributeName:
        return attributeEntries(context);
    case CompletionContext::CharacterReference:
        return referenceEntries(context.typed);
    }
    return {};
}

// The caret is counted from the start of the inserted text, and following is the character already
// standing after the name, which must not be doubled.
CompletionText completionText(const CompletionContext &context, const QString &name, QChar following)
{
    CompletionText completion;
    switch (context.kind) {
    case CompletionContext::Nothing:
        return {};
    case CompletionContext::ElementName:
        // "div" becomes "div>" unless a '>', a '/' or a space already follows to end the name.
        completion.text = following == u'>' || following == u'/' || following.isSpace() ? name : name + u'>';
        completion.caret = static_cast<int>(completion.text.size());
        return completion;
    case CompletionContext::AttributeName:
        if (following == u'=') {
            completion.text = name;
            completion.caret = static_cast<int>(name.size());
        } else {
            completion.text = name + u"=\"\""_s;
            // Between the quotes: for "href" the text is href="" with the caret at 4 + 2 = 6.
            completion.caret = static_cast<int>(name.size()) + 2;
        }
        return completion;
    case CompletionContext::CharacterReference:
        // With a ';' already there, "eacute;" goes in as "eacute" and the caret stops before that
        // ';'.
        completion.text = following == u';' && name.endsWith(u';') ? name.chopped(1) : name;
        completion.caret = static_cast<int>(completion.text.size());
        return completion;
    }
    return {};
}

} // namespace Html
