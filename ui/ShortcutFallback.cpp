#include <ui/ShortcutFallback.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>

ShortcutFallback::ShortcutFallback(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("ShortcutFallback"));
    qApp->installEventFilter(this);
}

namespace {

bool isShortcutOfAction(const QWidget *window, const QKeySequence &sequence)
{
    const QList<QAction *> actions = window->findChildren<QAction *>();
    return std::any_of(actions.cbegin(), actions.cend(),
                       [&sequence](const QAction *action) { return action->shortcuts().contains(sequence); });
}

} // namespace

// A control that claims a key for itself (a text field its Ctrl+V, its
// Ctrl+Z) keeps it: Qt's shortcuts already left it alone.
bool ShortcutFallback::takesKeyItself(QWidget *widget, const QKeyEvent &key)
{
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                    key.nativeVirtualKey(), key.nativeModifiers(), key.text());
    probe.ignore();
    m_probing = true;
    QCoreApplication::sendEvent(widget, &probe);
    m_probing = false;
    return probe.isAccepted();
}

bool ShortcutFallback::eventFilter(QObject *watched, QEvent *event)
{
    if (m_probing)
        return false;
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((event->type() != QEvent::KeyPress && !override) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (override) {
        // Qt lets a number-pad key stand in for the main keyboard's when no
        // shortcut names the number pad; here a number-pad key takes only a
        // shortcut that names it (Ctrl+Shift and the pad's "+" is no Font Size +1).
        if (!(key->modifiers() & Qt::KeypadModifier) || isShortcutOfAction(m_window, QKeySequence(key->keyCombination())))
            return false;
        key->accept();
        return true;
    }
    // Only keys held with Ctrl or Alt: plain and shifted keys are typing.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (takesKeyItself(widget, *key))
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
