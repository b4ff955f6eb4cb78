/*
 * Reads a text held as several byte views as if it were one. Stretches go through forEachPart(),
 * which cuts them at the piece borders. The views own nothing, so the bytes must outlive this
 * object.
 */
#include <core/Utf8Pieces.h>

#include <core/Utf8.h>

#include <QStringDecoder>

Utf8Pieces::Utf8Pieces(QList<QByteArrayView> pieces)
    : m_pieces(std::move(pieces))
{
    for (const QByteArrayView piece : m_pieces)
        m_size += piece.size();
}

// Walks the pieces from the first on; a position at or past the end gives 0.
char Utf8Pieces::at(qsizetype position) const
{
    for (const QByteArrayView piece : m_pieces) {
        if (position < piece.size())
            return piece[position];
        position -= piece.size();
    }
    return 0;
}

qsizetype Utf8Pieces::characterStart(qsizetype position) const
{
    // A character has at most three bytes after its first.
    for (int back = 0; back < 3 && position > 0 && position < m_size && Utf8::isContinuationByte(at(position)); ++back)
        --position;
    return position;
}

template <typename Use>
void Utf8Pieces::forEachPart(qsizetype from, qsizetype to, Use use) const
{
    // The stretch is clipped to each piece; empty pieces and those outside it give no call.
    qsizetype pieceStart = 0;
    for (const QByteArrayView piece : m_pieces) {
        const qsizetype pieceEnd = pieceStart + piece.size();
        const qsizetype partFrom = std::max(from, pieceStart);
        const qsizetype partTo = std::min(to, pieceEnd);
        if (partFrom < partTo)
            use(piece.sliced(partFrom - pieceStart, partTo - partFrom));
        pieceStart = pieceEnd;
    }
}

QString Utf8Pieces::text(qsizetype from, qsizetype to) const
{
    // One decoder for all parts: a character may be split between pieces.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text;
    forEachPart(from, to, [&](QByteArrayView part) { text += decoder.decode(part); });
    return text;
}

qsizetype Utf8Pieces::utf16Length(qsizetype from, qsizetype to) const
{
    qsizetype length = 0;
    // Adding up is right even for a character split between pieces, as its lead byte alone is
    // counted.
    forEachPart(from, to, [&](QByteArrayView part) { length += Utf8::utf16Length(part); });
    return length;
}
