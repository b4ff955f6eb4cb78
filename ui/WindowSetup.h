#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

// Common set-up of the program's windows.
namespace WindowSetup {

enum class Border { Fixed, Sizeable };

// Object name, caption, the window font and the client size (and place, when
// given) in design pixels, scaled to this screen.
void design(QWidget *window, const QString &objectName, const QString &caption, QSize designClientSize,
            Border border, const QPoint *designPlace = nullptr);

// The window flags of a dialog without caption buttons.
void removeCaptionButtons(QWidget *window);

// Shows a window without blocking; one already open comes to the front.
void bringToFront(QWidget *window);

} // namespace WindowSetup
