#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;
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

// A label with its object name, placed in design pixels and sized to its text.
QLabel *addLabel(QWidget *parent, const QString &objectName, const QString &text, QPoint designPlace);

enum class ButtonKind { Ok, Cancel };

// An OK or Cancel button with the platform's picture for it, in design pixels.
QPushButton *addButton(QWidget *parent, const QString &objectName, ButtonKind kind, const QString &text,
                       QRect designGeometry);

} // namespace WindowSetup
