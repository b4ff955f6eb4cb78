/*
 * Two event sources share one flag: the window's own activate and hide events set and clear it,
 * and the application's focus changes clear it when another window takes over.
 */
#include <ui/ActiveWindowWatch.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

ActiveWindowWatch::ActiveWindowWatch(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ActiveWindowWatch::focusWindowChanged);
}

bool ActiveWindowWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowActivate && !m_isProgramActiveWindow) {
            // Set before the signal, so an activation caused by a slot does not emit again.
            m_isProgramActiveWindow = true;
            Q_EMIT activated();
        } else if (event->type() == QEvent::Hide) {
            // The next activation after a hide emits again.
            m_isProgramActiveWindow = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ActiveWindowWatch::focusWindowChanged(QWindow *focus)
{
    // No focus window: another application took the focus, and the window
    // stays the program's active one.
    if (!focus || focus == m_window->windowHandle())
        return;
    // These leave the flag set, so the activation after they close emits nothing.
    if (focus->modality() != Qt::NonModal || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)
        return;
    m_isProgramActiveWindow = false;
}
