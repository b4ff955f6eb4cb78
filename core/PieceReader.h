#pragma once

#include <core/LineBreaks.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <functional>

// A UTF-8 file's page read in pieces, so that a large file's bytes never
// stand whole beside the editor's. The first pass only learns whether the
// file is UTF-8 (with or without its mark) and how large its page and its
// longest line are, keeping nothing; the second reads the file again into the
// page, its breaks made CR LF as TextCodec::decode makes them, and fails when
// anything differs from the first: the file changed between.
class PieceReader {
public:
    // Reads up to `size` bytes at `offset`, as pread() does: how many were
    // read, 0 at the end of the file, -1 when it cannot be read.
    using Read = std::function<qint64(char *to, qint64 size, qint64 offset)>;
    static constexpr qsizetype kPieceSize = 1 << 20;

    explicit PieceReader(Read read, qsizetype pieceSize = kPieceSize);

    // The first pass: true when the whole file was read and is UTF-8.
    bool survey();
    bool marked() const { return m_marked; }
    qint64 fileSize() const { return m_surveyed.fileSize; }
    // The page's bytes: its breaks CR LF, a break after a last line without one.
    qint64 pageSize() const { return m_surveyed.page.size(); }
    // Bytes in the page's longest line, its CR LF included.
    qint64 longestLine() const { return m_surveyed.page.longestLine(); }

    // The second pass: the next piece of the page; false after the last, or
    // once the file is found changed (then failed()).
    bool next(QByteArray &piece);
    bool failed() const { return m_failed; }

    // How many bytes at a piece's end wait for the next piece: a CR (an LF
    // may follow), or the first bytes of a character it cuts.
    static qsizetype heldBack(QByteArrayView piece);

private:
    struct Tally {
        qint64 fileSize = 0;
        LineBreaks::CrLfPieces page;
        friend bool operator==(const Tally &, const Tally &) = default;
    };
    void restart();
    // Reads, checks and converts the next piece into `out` (counts it only,
    // without one); false at the end of the file or when it is not UTF-8 or
    // cannot be read (m_failed).
    bool step(QByteArray *out);

    Read m_read;
    qsizetype m_pieceSize;
    QByteArray m_buffer;
    qsizetype m_held = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_secondPass = false;
    bool m_marked = false;
    bool m_sawMark = false;
    Tally m_tally;
    Tally m_surveyed;
};
