/*
 * Steps a whole number in a line edit. Arrow clicks, keys caught in the field by an event filter
 * and keys pressed on the widget itself all end in step(), which rereads the field, moves, clamps
 * and writes the result back.
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton *arrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    // Holding an arrow down repeats its clicked signal, so the number keeps stepping.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

UpDown::UpDown(QLineEdit *buddy, int minimum, int maximum, QWidget *parent)
    : QWidget(parent), m_buddy(buddy), m_up(arrowButton(Qt::UpArrow, this)), m_down(arrowButton(Qt::DownArrow, this)),
      m_minimum(minimum), m_maximum(maximum), m_position(minimum)
{
    setFocusPolicy(Qt::StrongFocus);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    m_buddy->installEventFilter(this);
}

// Typed text reaches m_position only here. With a range of 1 to 10 and a last position of 4, a
// step up turns "7" into 8, but "70" or "abc" into 5.
void UpDown::step(int steps)
{
    bool isNumber = false;
    const int typed = m_buddy->text().trimmed().toInt(&isNumber);
    if (isNumber && typed >= m_minimum && typed <= m_maximum)
        m_position = typed;
    m_position = qBound(m_minimum, m_position + steps, m_maximum);
    m_buddy->setText(QString::number(m_position));
}

bool UpDown::stepForKey(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    step(key == Qt::Key_Up ? 1 : -1);
    return true;
}

bool UpDown::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the field; other keys go on to it.
    if (watched == m_buddy && event->type() == QEvent::KeyPress
        && stepForKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    if (!stepForKey(event->key()))
        QWidget::keyPressEvent(event);
}

void UpDown::resizeEvent(QResizeEvent *)
{
    // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}
