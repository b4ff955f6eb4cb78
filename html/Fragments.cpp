/*
 * Builds short pieces of HTML with the place of the caret in them, and the pair of tags to put
 * around a selection. Except in link, the caret is the length of the text built before it, so it
 * follows the name and the indentation by itself.
 */
#include <html/Fragments.h>

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace Html {

namespace {

// One tab anywhere in indent is enough for a tab; an empty indent gives two spaces.
QString stepIn(QStringView indent)
{
    return indent.contains(u'\t') ? u"\t"_s : u"  "_s;
}

bool isNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

} // namespace

Fragment emptyElement(QStringView name)
{
    const QString opening = u'<' + name.toString() + u'>';
    return {opening + u"</"_s + name.toString() + u'>', static_cast<int>(opening.size())};
}

Fragment link()
{
    // The text up to and including the first quote is 9 characters long, so the number has to
    // change with it.
    return {u"<a href=\"\"></a>"_s, 9};
}

Fragment list(QStringView name, QStringView indent)
{
    const QString item = indent.toString() + stepIn(indent);
    const QString opening = u'<' + name.toString() + u">\r\n"_s + item + u"<li>"_s;
    return {opening + u"</li>\r\n"_s + indent.toString() + u"</"_s + name.toString() + u'>',
            static_cast<int>(opening.size())};
}

Fragment table(int rows, int columns, QStringView indent)
{
    const QString step = stepIn(indent);
    const QString row = indent.toString() + step;
    const QString cell = row + step;
    QString text = u"<table>\r\n"_s;
    int caret = -1;
    for (int r = 0; r < rows; ++r) {
        text += row + u"<tr>\r\n"_s;
        for (int c = 0; c < columns; ++c) {
            text += cell + u"<td>"_s;
            // Later cells find caret set already, so it stays in the first.
            if (caret < 0)
                caret = static_cast<int>(text.size());
            text += u"</td>\r\n"_s;
        }
        text += row + u"</tr>\r\n"_s;
    }
    text += indent.toString() + u"</table>"_s;
    // With no rows or no columns there is no cell, and the caret goes to the start of the text.
    return {text, caret < 0 ? 0 : caret};
}

std::optional<std::pair<QString, QString>> wrappingTags(QStringView tag)
{
    QStringView inside = tag.trimmed();
    if (inside.startsWith(u'<'))
        inside = inside.sliced(1);
    if (inside.endsWith(u'>'))
        inside.chop(1);
    inside = inside.trimmed();
    qsizetype nameLength = 0;
    while (nameLength < inside.size() && isNameCharacter(inside[nameLength]))
        ++nameLength;
    // The name has to start with a letter and end at a space or at the end: "h1 id=x" passes with
    // nameLength 2, while "1h" and "br/" give nothing.
    if (nameLength == 0 || !inside[0].isLetter()
        || (nameLength < inside.size() && !inside[nameLength].isSpace()))
        return std::nullopt;
    return std::pair(u'<' + inside.toString() + u'>', u"</"_s + inside.first(nameLength).toString() + u'>');
}

} // namespace Html
