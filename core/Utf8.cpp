/*
 * Checks and measures UTF-8 at the level of bytes. sequenceLength() judges one sequence strictly,
 * while the two length functions count without validating or converting. Checker takes input in
 * pieces and carries a cut character over in m_pending, so add() must get the pieces in order.
 */
#include <core/Utf8.h>

namespace Utf8 {

namespace {

// The length of the sequence a byte starts, 0 for one that starts none.
int lengthAfterLead(char byte)
{
    const auto lead = static_cast<unsigned char>(byte);
    // C0 and C1 could start only overlong forms, and F5 and above only values past U+10FFFF.
    return lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

} // namespace

int sequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int length = lengthAfterLead(bytes[at]);
    if (length <= 1)
        return length;
    if (at + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuationByte(bytes[at + k]))
            return 0;
    }
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    // The second byte reveals what the lead cannot: E0 80 and F0 80 begin overlong forms, ED A0
    // begins a surrogate, and F4 90 lies past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

qsizetype utf16Length(QByteArrayView bytes)
{
    qsizetype length = 0;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // F0 9F 98 80 counts one for its lead and one more for being four bytes long, so 2.
        length += (b & 0xC0) != 0x80;
        length += b >= 0xF0;
    }
    return length;
}

qsizetype byteLength(QStringView text)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

bool Checker::add(QByteArrayView piece)
{
    if (!m_valid)
        return false;
    // Complete the character left over from earlier pieces first; a very short piece may still not
    // finish it.
    if (!m_pending.isEmpty()) {
        const qsizetype length = lengthAfterLead(m_pending.front());
        const qsizetype taken = qMin(length - m_pending.size(), piece.size());
        m_pending += piece.first(taken);
        piece = piece.sliced(taken);
        if (m_pending.size() < length)
            return true;
        m_valid = sequenceLength(m_pending, 0) == length;
        m_pending.clear();
        if (!m_valid)
            return false;
    }
    // A character the piece starts and does not end waits for the next one.
    qsizetype whole = piece.size();
    // For a piece ending in E2 82, the lead is found two bytes back and needs three, so both bytes
    // wait.
    for (qsizetype back = 1; back <= 3 && back <= piece.size(); ++back) {
        const char byte = piece[piece.size() - back];
        if (!isContinuationByte(byte)) {
            if (lengthAfterLead(byte) > back)
                whole = piece.size() - back;
            break;
        }
    }
    m_valid = piece.first(whole).isValidUtf8();
    m_pending = piece.sliced(whole).toByteArray();
    return m_valid;
}

} // namespace Utf8
