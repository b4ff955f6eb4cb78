#include <core/LineBreaks.h>

#include <cstring>
#include <limits>

#include <string.h>

namespace LineBreaks {

namespace {

template <typename Text, typename View>
Text withCrLfIn(const Text &text, View crLf)
{
    const View view(text);
    const qsizetype size = view.size();
    qsizetype from = 0;
    for (; from < size; ) {
        const Line line = lineAt(view, from);
        if (line.next - line.end == 1)
            break;
        from = line.next;
    }
    if (from == size)
        return text;

    Text out;
    out.reserve(size + size / 8 + 2);
    out.append(view.first(from));
    while (from < size) {
        const Line line = lineAt(view, from);
        out.append(view.sliced(from, line.end - from));
        if (line.next > line.end)
            out.append(crLf);
        from = line.next;
    }
    return out;
}

// The lines of bytes as lineAt() gives them, found with memchr: a page's
// lines are many and long, and a loop over every byte costs several times
// as much.
class ByteLines {
public:
    explicit ByteLines(QByteArrayView bytes) : m_bytes(bytes) {}

    Line lineAt(qsizetype from)
    {
        const qsizetype size = m_bytes.size();
        if (m_cr != kNone && m_cr < from)
            m_cr = find('\r', from);
        if (m_lf != kNone && m_lf < from)
            m_lf = find('\n', from);
        const qsizetype end = m_cr == kNone ? m_lf : m_lf == kNone ? m_cr : qMin(m_cr, m_lf);
        if (end == kNone)
            return {size, size};
        const bool crLf = end == m_cr && end + 1 < size && m_bytes[end + 1] == '\n';
        return {end, end + (crLf ? 2 : 1)};
    }

private:
    static constexpr qsizetype kNone = -1;

    qsizetype find(char c, qsizetype from) const
    {
        const void *found = std::memchr(m_bytes.data() + from, c, static_cast<size_t>(m_bytes.size() - from));
        return found ? static_cast<const char *>(found) - m_bytes.data() : kNone;
    }

    QByteArrayView m_bytes;
    // The next CR and LF at or after the last search, kNone when there are no more.
    qsizetype m_cr = -2;
    qsizetype m_lf = -2;
};

// The breaks of bytes from the end back, found with memrchr.
class BreaksBackwards {
public:
    explicit BreaksBackwards(const char *data) : m_data(data) {}

    // The last CR or LF before `end`; kNone when there is none.
    qsizetype lastBefore(qsizetype end)
    {
        if (m_cr != kNone && m_cr >= end)
            m_cr = find('\r', end);
        if (m_lf != kNone && m_lf >= end)
            m_lf = find('\n', end);
        return qMax(m_cr, m_lf);
    }

    static constexpr qsizetype kNone = -1;

private:
    qsizetype find(char c, qsizetype end) const
    {
        const void *found = ::memrchr(m_data, c, static_cast<size_t>(end));
        return found ? static_cast<const char *>(found) - m_data : kNone;
    }

    const char *m_data;
    qsizetype m_cr = std::numeric_limits<qsizetype>::max();
    qsizetype m_lf = std::numeric_limits<qsizetype>::max();
};

} // namespace

QString withCrLf(const QString &text)
{
    return withCrLfIn(text, QStringView(u"\r\n"));
}

QByteArray withCrLf(const QByteArray &bytes)
{
    return firstLoneBreak(bytes) < 0 ? bytes : crLfCopy(bytes);
}

QByteArray crLfCopy(QByteArrayView bytes)
{
    QByteArray out;
    CrLfPieces().add(bytes, &out);
    return out;
}

void CrLfPieces::add(QByteArrayView piece, QByteArray *out)
{
    const qsizetype size = piece.size();
    // Room for the worst case, every byte a lone break, cut to what is used.
    const qsizetype base = out ? out->size() : 0;
    if (out)
        out->resize(base + 2 * size);
    char *to = out ? out->data() + base : nullptr;
    ByteLines lines(piece);
    for (qsizetype from = 0; from < size;) {
        const Line line = lines.lineAt(from);
        const qsizetype length = line.end - from;
        if (to) {
            std::memcpy(to, piece.data() + from, static_cast<size_t>(length));
            to += length;
        }
        m_size += length;
        m_lineSoFar += length;
        if (line.next > line.end)
            endLine(to);
        from = line.next;
    }
    if (out)
        out->truncate(to - out->constData());
}

void CrLfPieces::finish(QByteArray *out)
{
    if (m_lineSoFar == 0)
        return;
    char crLf[2];
    char *to = crLf;
    endLine(to);
    if (out)
        out->append(crLf, 2);
}

void CrLfPieces::endLine(char *&to)
{
    if (to) {
        *to++ = '\r';
        *to++ = '\n';
    }
    m_size += 2;
    m_longestLine = qMax(m_longestLine, m_lineSoFar + 2);
    m_lineSoFar = 0;
}

void makeCrLf(QByteArray &bytes)
{
    const qsizetype first = firstLoneBreak(bytes);
    if (first < 0)
        return;
    qsizetype lone = 0;
    ByteLines lines(bytes);
    for (qsizetype from = first; from < bytes.size();) {
        const Line line = lines.lineAt(from);
        lone += line.next - line.end == 1;
        from = line.next;
    }
    // From the end back, each stretch between breaks moves on by as many
    // bytes as there are lone breaks before it, so nothing is overwritten
    // before it is moved.
    qsizetype read = bytes.size();
    bytes.reserve(read + lone);  // just that: a page's buffer is large
    bytes.resize(read + lone);
    char *data = bytes.data();
    qsizetype write = bytes.size();
    BreaksBackwards breaks(data);
    while (lone > 0) {
        const qsizetype at = breaks.lastBefore(read);
        const qsizetype stretch = read - (at + 1);
        write -= stretch;
        std::memmove(data + write, data + at + 1, static_cast<size_t>(stretch));
        const bool pair = data[at] == '\n' && at > 0 && data[at - 1] == '\r';
        write -= 2;
        data[write] = '\r';
        data[write + 1] = '\n';
        read = pair ? at - 1 : at;
        lone -= !pair;
    }
}

qsizetype firstLoneBreak(QByteArrayView bytes)
{
    ByteLines lines(bytes);
    for (qsizetype from = 0; from < bytes.size();) {
        const Line line = lines.lineAt(from);
        if (line.next - line.end == 1)
            return line.end;
        from = line.next;
    }
    return -1;
}

} // namespace LineBreaks
