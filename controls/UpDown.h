#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up and down arrows beside an edit field that step the whole number in it
// within a range, without wrapping round. A step starts from the number the
// field holds when it holds one in the range, else from the last position.
// The arrow keys step as well, in the field and on the arrows.
class UpDown : public QWidget {
    Q_OBJECT

public:
    UpDown(QLineEdit *buddy, int minimum, int maximum, QWidget *parent = nullptr);

    int position() const { return m_position; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // Moves by a number of steps and writes the new position into the field.
    void step(int steps);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool stepForKey(int key);

    QLineEdit *m_buddy;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum;
    int m_maximum;
    int m_position;
};
