#pragma once

// UTF-8 as bytes.
namespace Utf8 {

// A byte inside a multi-byte sequence, never the start of a character.
constexpr bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace Utf8
