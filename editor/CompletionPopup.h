#pragma once

#include <html/Completion.h>

#include <QList>
#include <QRect>
#include <QTreeWidget>

// The list of names a completion offers, shown under the name being typed
// without taking the focus from the page: each name with a note of what it
// is, one of them highlighted.
class CompletionPopup : public QTreeWidget {
    Q_OBJECT

public:
    explicit CompletionPopup(QWidget *parent);

    // The entries, the first highlighted, under the stretch of the screen
    // where the name stands (above it where the screen has no room below).
    void showEntries(const QList<Html::CompletionEntry> &entries, const QRect &name);
    // The highlight moved by rows, within the list.
    void moveHighlight(int rows);
    // Rows a page of the list holds.
    int rowsShown() const;
    QString highlightedName() const;

Q_SIGNALS:
    // An entry was clicked.
    void picked(const QString &name);
};
