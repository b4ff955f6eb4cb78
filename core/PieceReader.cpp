/*
 * Reads a file through a callback, piece by piece, into one buffer, checks each piece as UTF-8 and
 * turns its line breaks into CR LF. survey() runs step() to the end and keeps the tally; next()
 * then starts over, hands out the pieces and compares with that tally. survey() has to run first,
 * since next() measures the file against its result.
 */
#include <core/PieceReader.h>

#include <core/LineBreaks.h>
#include <core/Utf8.h>

#include <cstring>
#include <utility>

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

} // namespace

PieceReader::PieceReader(Read read, qsizetype pieceSize)
    : m_read(std::move(read))
    , m_pieceSize(pieceSize)
{
}

qsizetype PieceReader::heldBack(QByteArrayView piece)
{
    if (piece.isEmpty())
        return 0;
    if (piece.back() == '\r')
        return 1;
    // Walks back to the last lead byte and compares its character's length with the bytes there.
    // For E2 82, k reaches 2 and the length is 3, so 2 bytes wait; E2 82 AC is whole, so none do.
    for (qsizetype k = 1; k <= 3 && k <= piece.size(); ++k) {
        const char byte = piece[piece.size() - k];
        if (Utf8::isContinuationByte(byte))
            continue;
        const auto lead = static_cast<unsigned char>(byte);
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return length > k ? k : 0;
    }
    return 0;
}

void PieceReader::restart()
{
    // Room for the bytes held back before a whole piece.
    m_buffer.resize(m_pieceSize + 4);
    m_held = 0;
    m_atEnd = false;
    m_failed = false;
    m_sawMark = false;
    m_tally = {};
}

bool PieceReader::step(QByteArray *out)
{
    if (out)
        out->resize(0);  // its room kept for the next piece
    bool gave = false;
    // A read can add nothing to the page, as when it brings only the mark or a CR to hold back, so
    // reading goes on until the page grows or the file ends.
    while (!gave && !m_atEnd) {
        const qint64 got = m_read(m_buffer.data() + m_held, m_pieceSize, m_tally.fileSize);
        // Past the size the first pass read, the file has changed.
        if (got < 0 || (m_secondPass && m_tally.fileSize + got > m_surveyed.fileSize)) {
            m_failed = true;
            return false;
        }
        m_tally.fileSize += got;
        m_atEnd = got == 0;
        const qsizetype available = m_held + static_cast<qsizetype>(got);
        // At the end no bytes follow, so the held ones go through too: a character cut there then
        // fails the UTF-8 check.
        const qsizetype held = m_atEnd ? 0 : heldBack(QByteArrayView(m_buffer.constData(), available));
        QByteArrayView piece(m_buffer.constData(), available - held);
        if (!m_sawMark && (!piece.isEmpty() || m_atEnd)) {
            // The mark is whole in the first piece: its bytes are a character, never cut.
            m_sawMark = true;
            const bool marked = piece.startsWith(QByteArrayView(kUtf8Mark, 3));
            if (m_secondPass && marked != m_marked) {
                m_failed = true;
                return false;
            }
            m_marked = marked;
            if (marked)
                piece = piece.sliced(3);
        }
        if (!piece.isValidUtf8()) {
            m_failed = true;
            return false;
        }
        const qint64 before = m_tally.page.size();
        m_tally.page.add(piece, out);
        if (m_atEnd)
            m_tally.page.finish(out);
        gave = m_tally.page.size() > before;
        std::memmove(m_buffer.data(), m_buffer.constData() + available - held, static_cast<size_t>(held));
        m_held = held;
    }
    return gave;
}

bool PieceReader::survey()
{
    m_secondPass = false;
    restart();
    while (step(nullptr)) {
    }
    m_surveyed = m_tally;
    return !m_failed;
}

bool PieceReader::next(QByteArray &piece)
{
    if (!m_secondPass) {
        m_secondPass = true;
        restart();
    }
    if (m_failed)
        return false;
    if (step(&piece))
        return true;
    // A file that became shorter can go unnoticed until here, after its pieces were handed out.
    if (m_tally != m_surveyed)
        m_failed = true;
    return false;
}
