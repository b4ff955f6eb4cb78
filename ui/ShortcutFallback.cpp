#include <ui/ShortcutFallback.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

ShortcutFallback::ShortcutFallback(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("ShortcutFallback"));
    qApp->installEventFilter(this);
}

bool ShortcutFallback::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only keys held with Ctrl or Alt: plain and shifted keys are typing.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QKeySequence pressed(key->keyCombination());
    for (QAction *action : m_window->findChildren<QAction *>()) {
        if (!action->isEnabled() || !action->shortcuts().contains(pressed))
            continue;
        action->trigger();
        return true;
    }
    return false;
}
