/*
 * Swaps a label between its own look and a hover look, and opens its address on a click. While the
 * pointer is over the label, m_setAside holds the label's own font and colour; its being set is
 * also the sign that the hover look is showing. Leaving puts the saved look back and empties it.
 */
#include <controls/LinkLabel.h>

#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QUrl>

namespace {
constexpr QColor kNavy(0x00, 0x00, 0x80);
} // namespace

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    m_hover.font.setUnderline(true);
    m_hover.color = kNavy;
}

QColor LinkLabel::textColor() const
{
    return (m_setAside ? *m_setAside : look()).color;
}

void LinkLabel::setTextColor(const QColor &color)
{
    // During hover the new colour goes into the saved look, so it appears once the pointer leaves
    // instead of replacing the hover colour now.
    if (m_setAside) {
        m_setAside->color = color;
        return;
    }
    QPalette colors = palette();
    colors.setColor(foregroundRole(), color);
    setPalette(colors);
}

void LinkLabel::setHoverFont(const QFont &font, const QColor &color)
{
    m_hover = {font, color};
    update();
}

LinkLabel::Look LinkLabel::look() const
{
    return {font(), palette().color(foregroundRole())};
}

void LinkLabel::showLook(const Look &look)
{
    setFont(look.font);
    QPalette colors = palette();
    colors.setColor(foregroundRole(), look.color);
    setPalette(colors);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    // A second enter without a leave must not save the hover look as the label's own.
    if (!m_setAside) {
        m_setAside = look();
        showLook(m_hover);
    }
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    if (m_setAside) {
        showLook(*m_setAside);
        m_setAside.reset();
    }
    QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button both pressed and released on the label; dragging off before
    // the release cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (!click)
        return;
    // Whether a program took the address is not reported: a failed open shows nothing.
    QDesktopServices::openUrl(QUrl(m_url));
    Q_EMIT clicked();
}
