#include "Shortcuts.h"

namespace {

// The key sequence a menu key code stands for; empty for an unknown key.
QKeySequence keySequenceFromMenuKey(quint16 value)
{
    constexpr quint16 shiftBit = 0x2000, ctrlBit = 0x4000, altBit = 0x8000;
    constexpr int vkSpace = 0x20, vkOemPlus = 0xBB, vkOemMinus = 0xBD;
    const int vk = value & 0xFF;

    int key = 0;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = vk;  // Qt's codes for digits and capital letters are their ASCII codes
    else if (vk == vkSpace)
        key = Qt::Key_Space;
    else if (vk == vkOemPlus)
        key = Qt::Key_Equal;  // the "=+" key of the main keyboard
    else if (vk == vkOemMinus)
        key = Qt::Key_Minus;
    if (key == 0)
        return {};

    Qt::KeyboardModifiers modifiers;
    if (value & shiftBit)
        modifiers |= Qt::ShiftModifier;
    if (value & ctrlBit)
        modifiers |= Qt::ControlModifier;
    if (value & altBit)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

} // namespace

QList<QKeySequence> keySequencesFromMenuKey(quint16 value)
{
    const QKeySequence primary = keySequenceFromMenuKey(value);
    if (primary.isEmpty())
        return {};
    QList<QKeySequence> sequences{primary};
    const QKeyCombination combination = primary[0];
    if (combination.key() == Qt::Key_Equal)
        sequences << QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Plus));
    return sequences;
}
