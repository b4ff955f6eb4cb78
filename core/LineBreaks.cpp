#include <core/LineBreaks.h>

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

} // namespace

QString withCrLf(const QString &text)
{
    return withCrLfIn(text, QStringView(u"\r\n"));
}

QByteArray withCrLf(const QByteArray &bytes)
{
    return withCrLfIn(bytes, QByteArrayView("\r\n"));
}

} // namespace LineBreaks
