#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <string_view>
#include <type_traits>

namespace Html {

// A text as the scanners read it: UTF-16 code units (Char is char16_t) or
// UTF-8 bytes (Char is char). The markup is ASCII, so reading it compares
// units either way; offsets count units of the text given.
template <typename Char>
class Units {
public:
    using View = std::basic_string_view<Char>;

    constexpr Units() = default;
    constexpr explicit Units(View view) : m_view(view) {}

    int size() const { return static_cast<int>(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    Char operator[](int pos) const { return m_view[static_cast<size_t>(pos)]; }
    View view() const { return m_view; }
    Units sliced(int pos, int length) const { return Units(m_view.substr(static_cast<size_t>(pos), static_cast<size_t>(length))); }
    Units first(int length) const { return sliced(0, length); }

    // -1 when it is not there.
    int indexOf(char ascii, int from) const { return found(m_view.find(static_cast<Char>(ascii), static_cast<size_t>(from))); }
    int indexOf(std::string_view ascii, int from) const
    {
        if constexpr (std::is_same_v<Char, char>) {
            return found(m_view.find(ascii, static_cast<size_t>(from)));
        } else {
            for (int pos = indexOf(ascii.front(), from); pos >= 0; pos = indexOf(ascii.front(), pos + 1)) {
                if (startsWith(ascii, pos))
                    return pos;
            }
            return -1;
        }
    }
    bool startsWith(std::string_view ascii, int at) const
    {
        if (static_cast<size_t>(at) + ascii.size() > m_view.size())
            return false;
        for (size_t i = 0; i < ascii.size(); ++i) {
            if (m_view[static_cast<size_t>(at) + i] != static_cast<Char>(ascii[i]))
                return false;
        }
        return true;
    }

    QString toString() const
    {
        if constexpr (std::is_same_v<Char, char>)
            return QString::fromUtf8(m_view.data(), size());
        else
            return QString(reinterpret_cast<const QChar *>(m_view.data()), size());
    }

private:
    static int found(size_t pos) { return pos == View::npos ? -1 : static_cast<int>(pos); }

    View m_view;
};

inline Units<char16_t> unitsOf(QStringView text)
{
    return Units<char16_t>(std::u16string_view(text.utf16(), static_cast<size_t>(text.size())));
}

inline Units<char> unitsOf(QByteArrayView utf8)
{
    return Units<char>(std::string_view(utf8.data(), static_cast<size_t>(utf8.size())));
}

inline QStringView qtView(Units<char16_t> text)
{
    return QStringView(text.view().data(), text.size());
}

inline QByteArrayView qtView(Units<char> text)
{
    return QByteArrayView(text.view().data(), text.size());
}

template <typename Char>
constexpr bool isSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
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
inline int foldedAt(Units<char16_t> text, int pos, char &folded)
{
    const char16_t c = text[pos];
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

inline int foldedAt(Units<char> text, int pos, char &folded)
{
    const char c = text[pos];
    if ((c >= '0' && c <= '9') || isAsciiLetter(c)) {
        folded = asciiLower(c);
        return 1;
    }
    if (text.startsWith("\xC5\xBF", pos)) {
        folded = 's';
        return 2;
    }
    if (text.startsWith("\xE2\x84\xAA", pos)) {
        folded = 'k';
        return 3;
    }
    return 0;
}

// Where the name that starts at pos of text ends, when it spells lowerName
// (lower-case ASCII letters and digits) without regard to case; -1 when it
// does not.
template <typename Char>
int endOfName(Units<Char> text, int pos, std::string_view lowerName)
{
    for (const char wanted : lowerName) {
        char folded = 0;
        const int units = pos < text.size() ? foldedAt(text, pos, folded) : 0;
        if (units == 0 || folded != wanted)
            return -1;
        pos += units;
    }
    return pos;
}

// The units of the character at pos when it is a letter or a digit of any
// script as QChar tells for a UTF-16 unit, or 0: a character outside the
// Basic Multilingual Plane is a surrogate pair in UTF-16, and a surrogate is
// neither. Bytes that are not UTF-8 are not letters.
inline int letterOrNumberAt(Units<char16_t> text, int pos)
{
    return QChar(text[pos]).isLetterOrNumber() ? 1 : 0;
}

inline int letterOrNumberAt(Units<char> text, int pos)
{
    const auto byte = [&text](int at) { return static_cast<unsigned char>(text[at]); };
    const auto continues = [&](int at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at < text.size() && byte(at) >= low && byte(at) <= high;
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
