#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <optional>

// A label that opens its address with the desktop's handler when clicked (a
// web address in the browser, a mail address in the mail program). While the
// pointer is over it the label shows its hover font, and the pointer is a
// hand. A failed open shows nothing: the label reports no outcome.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    // The label's own text colour, shown while the pointer is elsewhere.
    QColor textColor() const;
    void setTextColor(const QColor &color);

    // What the label shows while the pointer is over it: navy and underlined
    // unless set otherwise.
    void setHoverFont(const QFont &font, const QColor &color);

Q_SIGNALS:
    // After a click has handed the address to the desktop.
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Look {
        QFont font;
        QColor color;
    };
    Look look() const;
    void showLook(const Look &look);

    QString m_url;
    Look m_hover;
    std::optional<Look> m_setAside;  // the label's own look while the hover look is shown
    bool m_pressed = false;
};
