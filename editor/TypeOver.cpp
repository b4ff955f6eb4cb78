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
                   const auto completed = static_cast<char>(m_view.send(Sci::SCI_GETCHARAT, m_next + i));
                   if (completed != typed[i])
                       return false;
               }
               return true;
           }();
    if (!repeats) {
        end();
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
