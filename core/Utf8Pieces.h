#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// A text as UTF-8 in pieces, such as the editor's page either side of where
// it last changed, read a stretch at a time without joining the pieces.
// Positions are bytes from the start of the whole text.
class Utf8Pieces {
public:
    Utf8Pieces() = default;
    explicit Utf8Pieces(QList<QByteArrayView> pieces);

    qsizetype size() const { return m_size; }
    char at(qsizetype position) const;
    // The position, or the start of the character it is inside.
    qsizetype characterStart(qsizetype position) const;
    // The bytes from `from` to `to`, both at the start of a character, as text.
    QString text(qsizetype from, qsizetype to) const;
    // The UTF-16 code units of that stretch, without decoding it.
    qsizetype utf16Length(qsizetype from, qsizetype to) const;

private:
    // Calls use(piece) for each part of the stretch, in order.
    template <typename Use>
    void forEachPart(qsizetype from, qsizetype to, Use use) const;

    QList<QByteArrayView> m_pieces;
    qsizetype m_size = 0;
};
