#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The menu shortcuts, stored as 16-bit menu key codes: the virtual-key code
// in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
struct MenuShortcut {
    QString itemName;    // "Cut1"
    QString holderName;  // "HK10"
    quint16 value = 0;   // 0x4058
};

// In the order they are assigned.
const QList<MenuShortcut> &menuShortcuts();

// The key sequence a menu key code stands for; empty for an unknown key.
QKeySequence keySequenceFromMenuKey(quint16 value);
// All the sequences that key is delivered as on the usual layouts, the one
// above first: the "+" key is "=" shifted on a US keyboard, a key of its own
// on a German one.
QList<QKeySequence> keySequencesFromMenuKey(quint16 value);
