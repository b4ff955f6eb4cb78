/*
 * Holds the text of a new page and works out the caret's offset in such a page by searching for
 * its title tags.
 */
#include <html/PageTemplates.h>

using namespace Qt::Literals::StringLiterals;

namespace Html {

QString html5Page()
{
    return u"<!DOCTYPE html>\r\n"
           u"<html lang=\"en\">\r\n"
           u"<head>\r\n"
           u"  <meta charset=\"utf-8\">\r\n"
           u"  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
           u"  <title></title>\r\n"
           u"</head>\r\n"
           u"<body>\r\n"
           u"\r\n"
           u"</body>\r\n"
           u"</html>\r\n"_s;
}

int templateCaret(QStringView page)
{
    constexpr QStringView opening = u"<title>";
    const qsizetype title = page.indexOf(opening, 0, Qt::CaseInsensitive);
    if (title < 0)
        return 0;
    const qsizetype end = page.indexOf(u"</title", title + opening.size(), Qt::CaseInsensitive);
    // In "<p><title></title>" the opening tag is at 3 and 7 units long, which gives 10; a title
    // that is never closed gives 0.
    return end < 0 ? 0 : static_cast<int>(title + opening.size());
}

} // namespace Html
