/*
 * Gives windows built in code a common look: sizes and places come in design pixels and pass
 * through a DesignScale made from a font. Call design() before addLabel() and addButton(), because
 * they scale by the parent's font, which design() sets.
 */
#include <ui/WindowSetup.h>

#include <ui/DesignScale.h>

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

void WindowSetup::design(QWidget *window, const QString &objectName, const QString &caption, QSize designClientSize,
                         Border border, const QPoint *designPlace)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setFont(DesignScale::windowFont());
    const DesignScale scale(window->font());
    const QSize size = scale(designClientSize);
    if (border == Border::Fixed)
        window->setFixedSize(size);
    else
        window->resize(size);
    if (designPlace)
        window->move(scale(designPlace->x()), scale(designPlace->y()));
}

void WindowSetup::removeCaptionButtons(QWidget *window)
{
    // Replaces all earlier window flags. Qt hides a visible window when its flags change, so call
    // this before showing it.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void WindowSetup::bringToFront(QWidget *window)
{
    if (!window)
        return;
    window->show();
    // raise() changes only the stacking order; activateWindow() asks for the keyboard focus too.
    window->raise();
    window->activateWindow();
}

QLabel *WindowSetup::addLabel(QWidget *parent, const QString &objectName, const QString &text, QPoint designPlace)
{
    const DesignScale scale(parent->font());
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->move(scale(designPlace.x()), scale(designPlace.y()));
    // The size is taken once, so a later change of text or font needs another adjustSize().
    label->adjustSize();
    return label;
}

QPushButton *WindowSetup::addButton(QWidget *parent, const QString &objectName, ButtonKind kind, const QString &text,
                                    QRect designGeometry)
{
    const DesignScale scale(parent->font());
    // Every kind other than Ok gets the Cancel picture, so a new kind needs its own case here.
    const QStyle::StandardPixmap picture =
        kind == ButtonKind::Ok ? QStyle::SP_DialogOkButton : QStyle::SP_DialogCancelButton;
    auto *button = new QPushButton(parent->style()->standardIcon(picture), text, parent);
    button->setObjectName(objectName);
    button->setGeometry(scale(designGeometry));
    return button;
}
