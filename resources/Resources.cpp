/*
 * Turns a picture's name into an icon from the program's Qt resources: "cut" gives
 * ":/pictures/cut.xpm".
 */
#include <resources/Resources.h>

namespace Resources {

QIcon windowIcon()
{
    return QIcon(QStringLiteral(":/pictures/pennix.xpm"));
}

QIcon toolPicture(const QString &name)
{
    return QIcon(QStringLiteral(":/pictures/%1.xpm").arg(name));
}

QIcon fontPicture(bool scalable)
{
    return QIcon(scalable ? QStringLiteral(":/pictures/font-scalable.xpm") : QStringLiteral(":/pictures/font-bitmap.xpm"));
}

} // namespace Resources
