#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Qt matches a key against shortcuts in the forms the keyboard layout gives
// it, and on some layouts the form the key arrives in is not among them: on
// a French keyboard Ctrl+Shift and the "1" key arrive as Ctrl+Shift+1, while
// Qt tries only Ctrl+Shift+& and Ctrl+1. A key press that no shortcut took
// and that equals a shortcut of one of the window's actions triggers that
// action here instead of being typed. Keys of the number pad, which Qt
// would match as the main keyboard's, take only shortcuts that name the pad.
// A key the focused control claims for itself (a text field's Ctrl+V) stays
// with that control.
class ShortcutFallback : public QObject {
    Q_OBJECT

public:
    // Watches the key presses of every widget in the window.
    explicit ShortcutFallback(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesKeyItself(QWidget *widget, const QKeyEvent &key);

    QWidget *m_window;
    bool m_probing = false;
};
