#pragma once

#include <QLabel>
#include <QString>

// A one-line label whose text, too long for its width, is shown with its
// middle left out ("/home/me/…/index.html"), the whole text in its tool tip.
// It would be as wide as its text, but needs no width at all: a long file
// name never makes the window that holds it wider than the screen.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    // The text as it is painted at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
