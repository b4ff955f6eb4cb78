#pragma once

#include <QObject>

class QWidget;
class QWindow;

// Tells when a window becomes the program's active window: when it is shown,
// and whenever the focus comes back to it from another window of the program.
// Coming back from another application does not count, nor does the end of a
// modal question or a drop-down list opened over the window.
class ActiveWindowWatch : public QObject {
    Q_OBJECT

public:
    explicit ActiveWindowWatch(QWidget *window);

Q_SIGNALS:
    void activated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusWindowChanged(QWindow *focus);

    QWidget *m_window;
    bool m_isProgramActiveWindow = false;
};
