#include "Shortcuts.h"

const QList<MenuShortcut> &menuShortcuts()
{
    static const QList<MenuShortcut> shortcuts = {
        {QStringLiteral("Cut1"), QStringLiteral("HK10"), 0x4058},
        {QStringLiteral("Copy1"), QStringLiteral("HK11"), 0x4043},
        {QStringLiteral("Paste1"), QStringLiteral("HK12"), 0x4056},
        {QStringLiteral("SelectAll1"), QStringLiteral("HK13"), 0x4041},
        {QStringLiteral("H11"), QStringLiteral("HK1"), 0x6031},
        {QStringLiteral("H21"), QStringLiteral("HK2"), 0x6032},
        {QStringLiteral("H31"), QStringLiteral("HK3"), 0x6033},
        {QStringLiteral("BR1"), QStringLiteral("HK4"), 0x6042},
        {QStringLiteral("CENTER1"), QStringLiteral("HK5"), 0x6043},
        {QStringLiteral("Comment1"), QStringLiteral("HK6"), 0x604D},
        {QStringLiteral("HR1"), QStringLiteral("HK7"), 0x6048},
        {QStringLiteral("NB1"), QStringLiteral("HK8"), 0x6020},
        {QStringLiteral("P1"), QStringLiteral("HK9"), 0x6050},
        {QStringLiteral("Font1"), QStringLiteral("HK14"), 0x60BB},
        {QStringLiteral("Font2"), QStringLiteral("HK15"), 0x60BD},
    };
    return shortcuts;
}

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
