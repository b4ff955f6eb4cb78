/*
 * Reports a frame's resize, move, show and hide events through the one signal resized, each time
 * after the base class has handled the event.
 */
#include <controls/Panel.h>

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void Panel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Q_EMIT resized();
}

void Panel::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    Q_EMIT resized();
}

void Panel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    Q_EMIT resized();
}

void Panel::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT resized();
}
