#pragma once

#include <QKeySequence>
#include <QList>
#include <QStringView>

#include <functional>

class QAction;
class QMenu;
class TForm1;

// One item of the main window's menu bar: everything about it in one row.
struct MenuRow {
    QStringView name;                        // object name ("H11"); none for a separator
    QStringView caption;                     // "H1"
    std::function<void(TForm1 &)> handler{};  // run through the error rule; none for a submenu
    quint16 key = 0;                         // menu key code (see Shortcuts.h); 0 for none
    QList<QKeySequence> keys{};              // keys beyond the fifteen menu key codes, the one shown first
    QAction *TForm1::*field = nullptr;       // the window's field for the item, where it keeps one
    bool checkMark = false;                  // a View toggle: checked at start, flipped by its handler
    void (TForm1::*submenu)(QMenu &) = nullptr;  // fills the item's submenu, where it opens one
};

// One menu of the menu bar, its items in order.
struct MenuColumn {
    QStringView name;     // "File1"
    QStringView caption;  // "&File"
    QList<MenuRow> rows;
};
