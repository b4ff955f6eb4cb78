#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QStringDecoder>

// UTF-8 as bytes.
namespace Utf8 {

// A byte inside a multi-byte sequence, never the start of a character.
constexpr bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length (1 to 4) of the well-formed sequence that starts at `at`, or 0
// for a stray byte there: no overlong forms, no surrogates, nothing past
// U+10FFFF, nothing cut short.
int sequenceLength(QByteArrayView bytes, qsizetype at);

// Whether bytes given piece after piece are valid UTF-8 together, a
// character cut between two pieces included, without holding them.
class Checker {
public:
    // False once the bytes so far cannot be valid UTF-8.
    bool add(QByteArrayView piece);
    // All of it given: true when it is valid UTF-8, its last character whole.
    bool isValid() const { return m_valid && m_pending.isEmpty(); }

private:
    QByteArray m_pending;  // the start of a character the next piece ends
    bool m_valid = true;
};

// UTF-8 bytes as text, a U+FEFF at the start kept as the character it is:
// QString::fromUtf8 drops it as a byte-order mark, which loses it from a
// page and shifts every offset after it by one.
inline QString toText(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// UTF-16 code units the bytes decode to, well-formed UTF-8 assumed: one for
// each character, two for one outside the Basic Multilingual Plane.
qsizetype utf16Length(QByteArrayView bytes);

// UTF-8 bytes the text encodes to, a lone surrogate as the three of U+FFFD.
qsizetype byteLength(QStringView text);

} // namespace Utf8
