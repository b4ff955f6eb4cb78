#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace Html {

// The scanners read a page through Qt's views: the UTF-16 code units of a
// QStringView or the UTF-8 bytes of a QByteArrayView (which need not be
// UTF-8 at all). The markup is ASCII, so reading it compares units either
// way; offsets count the units of the view given. What the views do not
// have, looking at one unit and at ASCII text within them, is here.
template <typename Text>
concept PageText = std::is_same_v<Text, QStringView> || std::is_same_v<Text, QByteArrayView>;

inline char16_t unitAt(QStringView text, int pos)
{
    return text.utf16()[pos];
}

inline char unitAt(QByteArrayView text, int pos)
{
    return text.data()[pos];
}

template <PageText Text>
using UnitOf = decltype(unitAt(Text(), 0));

template <PageText Text>
int sizeOf(Text text)
{
    return static_cast<int>(text.size());
}

// -1 when it is not there.
inline int indexOf(QStringView text, char ascii, int from)
{
    return static_cast<int>(text.indexOf(QChar(static_cast<char16_t>(ascii)), from));
}

// The hottest search of all, straight to the C library.
inline int indexOf(QByteArrayView text, char ascii, int from)
{
    if (from < 0 || from >= text.size())
        return -1;
    const void *found = std::memchr(text.data() + from, ascii, static_cast<size_t>(text.size() - from));
    return found ? static_cast<int>(static_cast<const char *>(found) - text.data()) : -1;
}

template <PageText Text>
bool startsWith(Text text, std::string_view ascii, int at)
{
    if (at < 0 || static_cast<qsizetype>(at) + static_cast<qsizetype>(ascii.size()) > text.size())
        return false;
    for (size_t i = 0; i < ascii.size(); ++i) {
        if (unitAt(text, at + static_cast<int>(i)) != static_cast<UnitOf<Text>>(ascii[i]))
            return false;
    }
    return true;
}

inline int indexOf(QByteArrayView text, std::string_view ascii, int from)
{
    return static_cast<int>(text.indexOf(QByteArrayView(ascii.data(), static_cast<qsizetype>(ascii.size())), from));
}

// The search for its first character is Qt's; the rest is compared here.
inline int indexOf(QStringView text, std::string_view ascii, int from)
{
    for (int pos = indexOf(text, ascii.front(), from); pos >= 0; pos = indexOf(text, ascii.front(), pos + 1)) {
        if (startsWith(text, ascii, pos))
            return pos;
    }
    return -1;
}

inline QString toQString(QStringView text)
{
    return text.toString();
}

inline QString toQString(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8);
}

template <typename Char>
constexpr bool isSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// What a character means inside a tag, a bit each, looked up at once.
enum TagCharacter : unsigned char {
    TagSpace = 1,           // ' ', '\t', '\n', '\r', '\f'
    TagSlash = 2,
    TagEnd = 4,             // '>'
    TagEquals = 8,
};

inline constexpr std::array<unsigned char, 128> tagCharacters = [] {
    std::array<unsigned char, 128> characters{};
    for (const char c : {' ', '\t', '\n', '\r', '\f'})
        characters[static_cast<size_t>(c)] = TagSpace;
    characters['/'] = TagSlash;
    characters['>'] = TagEnd;
    characters['='] = TagEquals;
    return characters;
}();

template <typename Char>
constexpr unsigned tagCharacter(Char c)
{
    const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
    return unit < tagCharacters.size() ? tagCharacters[unit] : 0u;
}

template <typename Char>
constexpr bool isAsciiLetter(Char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Char>
constexpr Char asciiLower(Char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// The character at pos of a name as names are compared without regard to
// case: an ASCII letter in lower case, or a digit; Qt's case folding also
// takes U+017F (long s) for an s and U+212A (Kelvin sign) for a k, and so
// does this, so that both kinds of text read names alike. Sets folded and
// gives the units the character takes, or 0 for any other character.
inline int foldedAt(QStringView text, int pos, char &folded)
{
    const char16_t c = unitAt(text, pos);
    if ((c >= u'0' && c <= u'9') || isAsciiLetter(c))
        folded = static_cast<char>(asciiLower(c));
    else if (c == u'\u017F')
        folded = 's';
    else if (c == u'\u212A')
        folded = 'k';
    else
        return 0;
    return 1;
}

inline int foldedAt(QByteArrayView text, int pos, char &folded)
{
    const char c = unitAt(text, pos);
    if ((c >= '0' && c <= '9') || isAsciiLetter(c)) {
        folded = asciiLower(c);
        return 1;
    }
    if (startsWith(text, "\xC5\xBF", pos)) {
        folded = 's';
        return 2;
    }
    if (startsWith(text, "\xE2\x84\xAA", pos)) {
        folded = 'k';
        return 3;
    }
    return 0;
}

// Where the name that starts at pos of text ends, when it spells lowerName
// (lower-case ASCII letters, digits and '-') without regard to case; -1
// when it does not.
template <PageText Text>
int endOfName(Text text, int pos, std::string_view lowerName)
{
    for (const char wanted : lowerName) {
        if (wanted == '-') {
            if (pos >= sizeOf(text) || unitAt(text, pos) != '-')
                return -1;
            ++pos;
            continue;
        }
        char folded = 0;
        const int units = pos < sizeOf(text) ? foldedAt(text, pos, folded) : 0;
        if (units == 0 || folded != wanted)
            return -1;
        pos += units;
    }
    return pos;
}

// Whether the whole of text spells lowerName without regard to case.
template <PageText Text>
bool spells(Text text, std::string_view lowerName)
{
    return endOfName(text, 0, lowerName) == sizeOf(text);
}

// The units of the character at pos when it is a letter or a digit of any
// script as QChar tells for a UTF-16 unit, or 0: a character outside the
// Basic Multilingual Plane is a surrogate pair in UTF-16, and a surrogate is
// neither. Bytes that are not UTF-8 are not letters.
inline int letterOrNumberAt(QStringView text, int pos)
{
    return QChar(unitAt(text, pos)).isLetterOrNumber() ? 1 : 0;
}

inline int letterOrNumberAt(QByteArrayView text, int pos)
{
    const auto byte = [&text](int at) { return static_cast<unsigned char>(unitAt(text, at)); };
    const auto continues = [&](int at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at < sizeOf(text) && byte(at) >= low && byte(at) <= high;
    };
    const unsigned char lead = byte(pos);
    char32_t c = 0;
    int units = 1;
    if (lead < 0x80) {
        c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF && continues(pos + 1)) {
        c = (lead & 0x1Fu) << 6 | (byte(pos + 1) & 0x3Fu);
        units = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF
               && continues(pos + 1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF)
               && continues(pos + 2)) {
        c = (lead & 0x0Fu) << 12 | (byte(pos + 1) & 0x3Fu) << 6 | (byte(pos + 2) & 0x3Fu);
        units = 3;
    } else {
        return 0;
    }
    return QChar(static_cast<char16_t>(c)).isLetterOrNumber() ? units : 0;
}

} // namespace Html
