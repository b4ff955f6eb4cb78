#include "TypeOver.h"

#include "ScintillaView.h"

#include <QKeyEvent>

namespace {

using Sci = QsciScintillaBase;

// Keys that only change what the next key types: pressing one (Shift for
// ">") is no key that differs.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool sameLetterInAnotherCase(char typed, char completed)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return typed != completed && lower(typed) == lower(completed) && lower(typed) >= 'a' && lower(typed) <= 'z';
}

} // namespace

// Not the view's child: it is made with the view, before the view can take
// the event that a child brings.
TypeOver::TypeOver(ScintillaView &view)
    : m_view(view)
{
    // Sent before the engine changes its text, whoever changes it.
    connect(&m_view, &Sci::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))
            end();
    });
    connect(&m_view, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & Sci::SC_UPDATE_SELECTION)
            caretMayHaveMoved();
    });
}

void TypeOver::start(long from, long to)
{
    m_next = from;
    m_end = to;
    m_caret = m_view.send(Sci::SCI_GETCURRENTPOS);
}

char TypeOver::charAt(long position) const
{
    return static_cast<char>(m_view.send(Sci::SCI_GETCHARAT, position));
}

void TypeOver::end()
{
    m_next = m_end = m_caret = -1;
}

bool TypeOver::caretStandsWhereLeft() const
{
    return m_view.send(Sci::SCI_GETSELECTIONEMPTY) != 0 && m_view.send(Sci::SCI_GETCURRENTPOS) == m_caret;
}

void TypeOver::caretMayHaveMoved()
{
    if (isActive() && !caretStandsWhereLeft())
        end();
}

bool TypeOver::take(const QKeyEvent &key)
{
    if (!isActive())
        return false;
    if (key.text().isEmpty() && isModifierKey(key.key()))
        return false;
    const QByteArray typed = key.text().toUtf8();
    const bool repeats = !typed.isEmpty() && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && typed.size() <= m_end - m_next && caretStandsWhereLeft()
        && [&] {
               for (qsizetype i = 0; i < typed.size(); ++i) {
                   if (charAt(m_next + i) != typed[i])
                       return false;
               }
               return true;
           }();
    if (!repeats) {
        const long from = m_next;
        const long to = m_end;
        const bool ownCase = typed.size() == 1 && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && caretStandsWhereLeft() && sameLetterInAnotherCase(typed[0], charAt(from));
        end();
        // The name is being typed in a case of the user's own ("</b>" after
        // "<B>"): what is left of the completion gives way, and the key is
        // typed where it began, so the page holds what was typed.
        if (ownCase) {
            m_view.send(Sci::SCI_DELETERANGE, from, to - from);
            m_view.send(Sci::SCI_GOTOPOS, from);
        }
        return false;
    }
    const long next = m_next + typed.size();
    // Where the caret stands before what is left of the stretch, it moves over
    // the character typed.
    if (m_caret == m_next) {
        m_view.send(Sci::SCI_GOTOPOS, next);
        m_caret = next;
    }
    m_next = next;
    if (m_next >= m_end)
        end();
    return true;
}
