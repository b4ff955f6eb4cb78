#pragma once

#include <QIcon>
#include <QString>

// The program's own pictures, bundled so they look the same on every desktop.
namespace Resources {

QIcon windowIcon();
// One of "new", "open", "save", "print", "cut", "copy", "paste".
QIcon toolPicture(const QString &name);
// The picture beside a font family in the font drop-down, by its kind.
QIcon fontPicture(bool scalable);

} // namespace Resources
