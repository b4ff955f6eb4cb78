#pragma once

#include <QObject>

class QKeyEvent;
class ScintillaView;

// After a completion, the keys that repeat what it put in are taken as typed
// instead of putting it in twice: each key equal to the next completed
// character moves over it, or past it where the caret already stands after
// the completion ("</" completed to "</th>" leaves "th>" to be typed over).
// The first key that differs, a caret move, a click or any change of the
// text ends it. Typing over changes no text, so it adds no undo step. A
// letter that differs only in case takes the place of what is left of the
// completion, which the user is then typing in a case of their own.
class TypeOver : public QObject {
    Q_OBJECT

public:
    explicit TypeOver(ScintillaView &view);

    // The completed stretch, in engine positions, with the caret where it
    // is now (before the stretch or after it).
    void start(long from, long to);
    void end();
    bool isActive() const { return m_next < m_end; }

    // A key about to reach the engine: true when it was typed over, so that
    // the engine must not see it.
    bool take(const QKeyEvent &key);

private:
    void caretMayHaveMoved();
    bool caretStandsWhereLeft() const;
    char charAt(long position) const;

    ScintillaView &m_view;
    // The next completed byte to be typed over, the end of the stretch, and
    // where the caret stands; -1 while not typing over.
    long m_next = -1;
    long m_end = -1;
    long m_caret = -1;
};
