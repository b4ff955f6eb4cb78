#pragma once

#include <QList>
#include <QString>

// The fixed HTML fragments of the Tags menu.
struct TagFragment {
    QString itemName;   // the menu item: "H11"
    QString caption;    // "H1"
    QString text;       // "<H1></H1>"
    int stepBack = 0;   // characters the caret steps back after the insertion
};

// In menu order; an empty item name marks a separator.
const QList<TagFragment> &tagFragments();
