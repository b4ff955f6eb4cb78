#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// UTF-8 as bytes.
namespace Utf8 {

// A byte inside a multi-byte sequence, never the start of a character.
constexpr bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// UTF-8 bytes as text, a U+FEFF at the start kept as the character it is:
// QString::fromUtf8 drops it as a byte-order mark, which loses it from a
// page and shifts every offset after it by one.
inline QString toText(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace Utf8
