#pragma once

#include <editor/BackgroundSearch.h>

#include <QWidget>

class Editor;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TextSearch;

// The find bar under the page: the text to find and, for replacing, its
// replacement; match case, whole word and regular expression; next and
// previous with wrap-around at the ends of the page; replace and replace
// all; a note of what the last step found and the number of matches. Enter
// finds the next match and Shift+Enter the previous one; Esc closes the bar
// and leaves the focus in the page with the match selected.
//
// Counting, finding and Replace All's search never hold up the window, so the
// page stays editable: a step that takes longer than a moment says
// "Searching…" (Esc stops it, in the bar or in the page), and the count
// follows the page a moment after each change.
class FindBar : public QWidget {
    Q_OBJECT

public:
    FindBar(Editor *editor, QWidget *parent);
    ~FindBar() override;

    // Shows the bar, the replace row too with replacing, and puts the focus
    // in its find field, which takes the page's selection when it is one line.
    void showFind();
    void showReplace();
    // Hides the bar; the page takes the focus.
    void close();
    // Shows the bar where it is hidden, leaving the focus where it is.
    void reveal();
    bool hasFindText() const;

    void findNext();
    void findPrevious();
    // Replaces the selection when it is a match, then finds the next one.
    void replace();
    // Every match replaced in one change, which one undo takes back.
    void replaceAll();
    // Whether a step (Next, Previous, Replace All) is still searching.
    bool isSearching() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc from any control of the bar.
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Step { Next, Previous, ReplaceAll };

    void open(bool withReplace);
    TextSearch search() const;
    // False, and the reason in the note, for a text that cannot be searched.
    bool checkSearch(const TextSearch &search);
    void find(bool forward);
    // A note of an earlier step no longer holds once the text to find or an
    // option changed: the count is worked out again.
    void fieldsEdited();
    void startCount(BackgroundSearch::Start when = BackgroundSearch::Start::AtOnce);
    void counted(const PageSearch &search);
    void startStep(Step step, PageSearch search);
    void stepDone(const PageSearch &search);
    void stopStep();
    void escapePressed();
    void setNote(const QString &note);

    Editor *m_editor;
    PageSnapshot m_snapshot;
    BackgroundSearch *m_counter = nullptr;
    BackgroundSearch *m_stepper = nullptr;
    Step m_step = Step::Next;
    QLineEdit *m_findText = nullptr;
    QLineEdit *m_replaceText = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_regularExpression = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_replaceLabel = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_note = nullptr;
    QTimer *m_recount = nullptr;
};
