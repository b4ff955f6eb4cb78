#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// Menu key codes, the form the menu shortcuts are stored in: the virtual-key
// code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.

// All the sequences that key is delivered as on the usual layouts, the one
// above first: the "+" key is "=" shifted on a US keyboard, a key of its own
// on a German one.
QList<QKeySequence> keySequencesFromMenuKey(quint16 value);
