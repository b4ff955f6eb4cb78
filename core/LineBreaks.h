#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Line breaks as the program reads them: CR LF, a lone CR and a lone LF each
// end a line.
namespace LineBreaks {

constexpr char16_t codeUnit(char c) { return static_cast<unsigned char>(c); }
constexpr char16_t codeUnit(QChar c) { return c.unicode(); }

template <typename Char>
constexpr bool isBreak(Char c)
{
    return codeUnit(c) == u'\r' || codeUnit(c) == u'\n';
}

// The line that starts at a position: its text ends at `end`, and the next
// line starts at `next`, after its break (`next == end` when no break ends it,
// at the end of the text).
struct Line {
    qsizetype end = 0;
    qsizetype next = 0;
};

// Works on QStringView and QByteArrayView alike.
template <typename View>
Line lineAt(View text, qsizetype from)
{
    const qsizetype size = text.size();
    qsizetype end = from;
    while (end < size && !isBreak(text[end]))
        ++end;
    if (end == size)
        return {end, end};
    const bool crLf = codeUnit(text[end]) == u'\r' && end + 1 < size && codeUnit(text[end + 1]) == u'\n';
    return {end, end + (crLf ? 2 : 1)};
}

// The text with every lone CR and every lone LF made CR LF; the text itself
// when it has no such break.
QString withCrLf(const QString &text);
QByteArray withCrLf(const QByteArray &bytes);
// A copy of the bytes with every lone CR and every lone LF made CR LF.
QByteArray crLfCopy(QByteArrayView bytes);

// The same change made to the bytes where they are: a file's bytes need no
// second buffer of their size beside them.
void makeCrLf(QByteArray &bytes);

// Where the first lone CR or lone LF of the bytes is; -1 when every break
// is CR LF.
qsizetype firstLoneBreak(QByteArrayView bytes);

// A text given piece by piece, with every lone CR and lone LF made CR LF: its
// bytes so far and its longest line's. A CR LF must not be split between
// pieces.
class CrLfPieces {
public:
    // Appends the piece so to `out`, or only counts it when there is no out.
    void add(QByteArrayView piece, QByteArray *out);
    // After the last piece: the break a last line without one gets.
    void finish(QByteArray *out);
    qint64 size() const { return m_size; }
    // Its CR LF included.
    qint64 longestLine() const { return m_longestLine; }

    friend bool operator==(const CrLfPieces &, const CrLfPieces &) = default;

private:
    void endLine(char *&to);

    qint64 m_size = 0;
    qint64 m_longestLine = 0;
    qint64 m_lineSoFar = 0;
};

template <typename View>
bool endsWithBreak(View text)
{
    return !text.isEmpty() && isBreak(text.back());
}

} // namespace LineBreaks
