#pragma once

#include <html/Completion.h>

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

class CompletionPopup;
class QKeyEvent;
class ScintillaView;

// Completing names in an HTML page: a list at the caret of the element names
// after "<", the attributes after a space in a start tag and the character
// references after "&", narrowing as the name grows. Enter or Tab takes the
// highlighted name; Esc or any key that cannot go on with the name closes
// the list and does what it always does, so what is typed is never changed
// unless a name is taken. What is being typed is read from the page a few
// kilobytes before the caret at most: places the page can be read from are
// kept, found again in idle time after a change before them.
class NameCompletion : public QObject {
    Q_OBJECT

public:
    explicit NameCompletion(ScintillaView &view);
    ~NameCompletion() override;

    // On for an HTML page with the help with HTML; off, the list is never shown.
    void setActive(bool on);
    // Whether the list opens by itself as names are typed; Ctrl+Space opens
    // it either way.
    void setAsTyped(bool on) { m_asTyped = on; }
    bool asTyped() const { return m_asTyped; }

    // A key about to reach the engine: true when the completion took it.
    bool take(const QKeyEvent &key);
    // The engine has handled a key that the completion did not take.
    void keyHandled(const QKeyEvent &key);

    bool isOpen() const;
    // The names listed, and the highlighted one, while the list is open.
    QStringList listed() const;
    QString highlighted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openByHand();
    void show(const Html::CompletionContext &context);
    void close();
    void complete(const QString &name);
    // What is being typed at the caret, in engine positions; nothing when
    // the page is not yet read near enough to the caret.
    Html::CompletionContext contextAtCaret();
    bool mayOpenAsTyped(QChar typed) const;
    void textChanging(int type, long position, long length);
    void caretMoved();
    void forgetQuoteLeft();
    void readPlacesOn();

    ScintillaView &m_view;
    CompletionPopup *m_popup;
    bool m_active = false;
    bool m_asTyped = true;
    // A key the engine is handling: its changes are the list's to follow.
    bool m_inKey = false;
    long m_lengthBeforeKey = 0;
    // What the open list completes, and where the caret stood when it was filled.
    Html::CompletionContext m_context;
    long m_caret = -1;
    // Places before the caret the page can be read from, in order; each holds
    // while the text before it stays as it is. Read on from the last in idle time.
    std::vector<long> m_places;
    QTimer m_readPlaces;
    long m_readingChunk;
    // The closing quote of the attribute last completed, which a '"' typed
    // just before it types over, and where its value starts; -1 for none.
    long m_valueStart = -1;
    long m_quote = -1;
};
