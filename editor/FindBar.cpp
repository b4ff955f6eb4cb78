/*
 * Runs the find bar: it turns the fields into searches, lets them run in the background and shows
 * what comes back. A step (next, previous, replace all) goes from find() or replaceAll() through
 * startStep() to the stepper, whose finished signal brings the result to stepDone(), where the
 * selection or the page changes. The count goes the same way through startCount(), the counter and
 * counted(). Both searches read the page through one shared snapshot, which is released at each
 * change of the page and when the bar closes. An edited field or option stops the running step and
 * counts again at once, while an edited page is counted again after a short wait.
 */
#include <editor/FindBar.h>

#include <core/PageSearch.h>
#include <core/TextSearch.h>
#include <editor/BackgroundSearch.h>
#include <editor/Editor.h>
#include <ui/Guard.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each change of the page starts the wait anew, so keystrokes less than 300 ms apart lead to a
// single count, 300 ms after the last one.
constexpr int kRecountDelayMs = 300;

// Zero takes the plural: "0 matches", "1 match", "2 matches".
QString matchCountText(int count)
{
    return count == 1 ? u"1 match"_s : u"%1 matches"_s.arg(count);
}

// One wording for a step, a single replacement and the count, since each of them can give up on a
// pattern.
constexpr QLatin1StringView kTooCostly{"The pattern is too costly on this page"};

} // namespace

// The editor must exist and have its focus proxy by now: the snapshot is made from it, and the end
// of this constructor puts an event filter on the proxy, where the keys typed in the page arrive.
FindBar::FindBar(Editor *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_snapshot(*editor)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);

    // Gives back the control with its own type, so that making, naming and assigning it fit in one
    // expression.
    const auto named = [](auto *control, const QString &name) {
        control->setObjectName(name);
        return control;
    };
    auto *findLabel = named(new QLabel(u"Find:"_s, this), u"FindLabel"_s);
    m_findText = named(new QLineEdit(this), u"FindText"_s);
    m_findText->setClearButtonEnabled(true);
    findLabel->setBuddy(m_findText);
    m_next = named(new QPushButton(u"Next"_s, this), u"FindNextButton"_s);
    m_next->setToolTip(u"Find the next match (Enter, F3)"_s);
    m_previous = named(new QPushButton(u"Previous"_s, this), u"FindPreviousButton"_s);
    m_previous->setToolTip(u"Find the previous match (Shift+Enter, Shift+F3)"_s);
    m_matchCase = named(new QCheckBox(u"Match case"_s, this), u"MatchCase"_s);
    m_wholeWord = named(new QCheckBox(u"Whole word"_s, this), u"WholeWord"_s);
    m_regularExpression = named(new QCheckBox(u"Regular expression"_s, this), u"RegularExpression"_s);
    m_count = named(new QLabel(this), u"MatchCount"_s);
    m_note = named(new QLabel(this), u"FindNote"_s);
    m_close = named(new QToolButton(this), u"CloseFindButton"_s);
    m_close->setText(u"Close"_s);
    m_close->setToolTip(u"Close the find bar (Esc)"_s);
    m_close->setAutoRaise(true);

    m_replaceLabel = named(new QLabel(u"Replace with:"_s, this), u"ReplaceLabel"_s);
    m_replaceText = named(new QLineEdit(this), u"ReplaceText"_s);
    m_replaceText->setClearButtonEnabled(true);
    m_replaceLabel->setBuddy(m_replaceText);
    m_replace = named(new QPushButton(u"Replace"_s, this), u"ReplaceButton"_s);
    m_replace->setToolTip(u"Replace the selected match and find the next one"_s);
    m_replaceAll = named(new QPushButton(u"Replace All"_s, this), u"ReplaceAllButton"_s);
    m_replaceAll->setToolTip(u"Replace every match (one undo takes it back)"_s);

    // Eight controls take columns 0 to 7, so the note lands in column 8, which takes up all spare
    // width, and the Close button in column 9 at the far right.
    int column = 0;
    for (QWidget *control : std::initializer_list<QWidget *>{findLabel, m_findText, m_next, m_previous, m_matchCase,
                                                             m_wholeWord, m_regularExpression, m_count})
        layout->addWidget(control, 0, column++);
    layout->addWidget(m_note, 0, column, 1, 1);
    layout->setColumnStretch(column, 1);
    layout->addWidget(m_close, 0, column + 1);
    // The replace row uses the same columns 0 to 3, so its label, field and buttons line up under
    // those of the find row.
    layout->addWidget(m_replaceLabel, 1, 0);
    layout->addWidget(m_replaceText, 1, 1);
    layout->addWidget(m_replace, 1, 2);
    layout->addWidget(m_replaceAll, 1, 3);
    // Column 1 holds both text fields, so this keeps each at least about 30 characters wide.
    layout->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 30);

    // In a dialog an auto-default button would answer Enter; here Enter in the fields belongs to
    // eventFilter(), which finds the next or previous match.
    for (QPushButton *button : {m_next, m_previous, m_replace, m_replaceAll})
        button->setAutoDefault(false);
    m_findText->installEventFilter(this);
    m_replaceText->installEventFilter(this);

    QWidget *window = parent ? parent->window() : this;
    connect(m_next, &QPushButton::clicked, this, guarded(window, [this] { findNext(); }));
    connect(m_previous, &QPushButton::clicked, this, guarded(window, [this] { findPrevious(); }));
    connect(m_replace, &QPushButton::clicked, this, guarded(window, [this] { replace(); }));
    connect(m_replaceAll, &QPushButton::clicked, this, guarded(window, [this] { replaceAll(); }));
    connect(m_close, &QToolButton::clicked, this, guarded(window, [this] { close(); }));
    // The replacement field is not connected: its text changes neither what matches nor the count,
    // and a running Replace All was given the text when it started.
    connect(m_findText, &QLineEdit::textChanged, this, guarded(window, [this] { fieldsEdited(); }));
    for (QCheckBox *option : {m_matchCase, m_wholeWord, m_regularExpression})
        connect(option, &QCheckBox::toggled, this, guarded(window, [this] { fieldsEdited(); }));

    // Counter and stepper are two searches, so a count can go on while a step runs, and stopping
    // one leaves the other alone. They share the snapshot.
    m_counter = new BackgroundSearch(*m_editor, m_snapshot, this);
    m_counter->setObjectName(u"MatchCounter"_s);
    connect(m_counter, &BackgroundSearch::finished, this, [this, window](const PageSearch &search) {
        runGuarded(window, [&] { counted(search); });
    });
    connect(m_counter, &BackgroundSearch::progressed, m_count, [this] { m_count->setText(u"Searching…"_s); });
    // The count follows the page while the bar is open, a moment after the
    // typing stops: counting goes through the whole page.
    m_recount = new QTimer(this);
    m_recount->setSingleShot(true);
    m_recount->setInterval(kRecountDelayMs);
    // close() leaves this timer running, so a wait begun while the bar was open may end after it
    // is hidden; the check then spares a count nobody sees. reveal() and open() start a new one.
    connect(m_recount, &QTimer::timeout, this, guarded(window, [this] {
        if (isVisible())
            startCount(BackgroundSearch::Start::Later);
    }));
    // The snapshot is let go of with the change itself, not after the wait, because it stands for
    // a page that is no longer there.
    connect(m_editor, &Editor::changed, this, [this] {
        m_snapshot.release();
        m_recount->start();
    });

    m_stepper = new BackgroundSearch(*m_editor, m_snapshot, this);
    m_stepper->setObjectName(u"StepSearch"_s);
    connect(m_stepper, &BackgroundSearch::finished, this, [this, window](const PageSearch &search) {
        runGuarded(window, [&] { stepDone(search); });
    });
    connect(m_stepper, &BackgroundSearch::progressed, m_note, [this](int percent) {
        setNote(u"Searching… %1%"_s.arg(percent));
    });
    // A step stopped by an edit of the page reports no result. Next and Previous just lose their
    // "Searching…" note, while Replace All says that it did nothing, as the user may be waiting
    // for it.
    connect(m_stepper, &BackgroundSearch::stoppedByChange, m_note, [this] {
        setNote(m_step == Step::ReplaceAll ? u"Replace All stopped: the page changed, nothing was replaced"_s
                                           : QString());
    });
    // Esc in the page stops a step too: F3 leaves the focus there.
    m_editor->focusProxy()->installEventFilter(this);
}

FindBar::~FindBar() = default;

void FindBar::showFind()
{
    open(false);
}

void FindBar::showReplace()
{
    open(true);
}

// Fills the find field from the selection when that lies within one line; otherwise the text of
// the last search stays. The fields then go through fieldsEdited() once the bar is shown, and the
// find text is selected so that typing replaces it.
void FindBar::open(bool withReplace)
{
    const QString selected = m_editor->selectedText();
    if (!selected.isEmpty() && !selected.contains(u'\r') && !selected.contains(u'\n')) {
        // Without the blocker, setText() would run fieldsEdited() here and again below, starting
        // the count twice.
        const QSignalBlocker blocker(m_findText);
        m_findText->setText(selected);
    }
    for (QWidget *control : std::initializer_list<QWidget *>{m_replaceLabel, m_replaceText, m_replace, m_replaceAll})
        control->setVisible(withReplace);
    show();
    fieldsEdited();
    m_findText->setFocus(Qt::ShortcutFocusReason);
    m_findText->selectAll();
}

// Both searches are stopped before the snapshot they read is released. The focus goes to the page
// last, once the bar is hidden.
void FindBar::close()
{
    m_stepper->stop();
    m_counter->stop();
    m_snapshot.release();
    hide();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void FindBar::reveal()
{
    // isHidden() tells whether the bar itself was hidden, so a bar that is open in a window not on
    // the screen does not count as hidden. The count starts afresh because page changes are not
    // counted while the bar is hidden.
    if (isHidden()) {
        show();
        startCount();
    }
}

bool FindBar::hasFindText() const
{
    return !m_findText->text().isEmpty();
}

TextSearch FindBar::search() const
{
    return TextSearch(m_findText->text(), SearchOptions{.matchCase = m_matchCase->isChecked(),
                                                        .wholeWord = m_wholeWord->isChecked(),
                                                        .regularExpression = m_regularExpression->isChecked()});
}

// The empty field is tested first, so that it gets a prompt to type something rather than an error
// message about the pattern.
bool FindBar::checkSearch(const TextSearch &search)
{
    if (m_findText->text().isEmpty()) {
        setNote(u"Type the text to find"_s);
        return false;
    }
    if (!search.isValid()) {
        setNote(search.errorMessage());
        return false;
    }
    return true;
}

void FindBar::findNext()
{
    find(true);
}

void FindBar::findPrevious()
{
    find(false);
}

// Next starts at the end of the selection and Previous at its start, so the match that is selected
// is not found again. With a match of 3 characters selected at offset 10, Next goes on from 13 and
// Previous goes back from 10. With nothing selected both start at the caret.
void FindBar::find(bool forward)
{
    const TextSearch search = this->search();
    if (!checkSearch(search))
        return;
    const int start = m_editor->selStart();
    if (forward) {
        const PagePlace after = m_stepper->placeAt(start + m_editor->selLength());
        startStep(Step::Next, PageSearch::next(search, after, m_stepper->pageSize()));
    } else {
        startStep(Step::Previous, PageSearch::previous(search, m_stepper->placeAt(start), m_stepper->end()));
    }
}

// Tests for a match at the selection's start while the caller waits, unlike the other steps, and
// replaces it before going on. replaceRange() leaves the caret after the new text, so the search
// that follows does not look into it: "cat" at offset 10 replaced with "cats" goes on from 14. A
// selection that is no match is left as it is and the next match is sought.
void FindBar::replace()
{
    const TextSearch search = this->search();
    if (!checkSearch(search))
        return;
    const int start = m_editor->selStart();
    const PageSearch selected =
        m_stepper->runNow(PageSearch::at(search, m_stepper->placeAt(start), m_replaceText->text()));
    if (selected.isTooCostly()) {
        setNote(kTooCostly);
        return;
    }
    // The match must cover the whole selection: searching for "cat" with just "ca" selected gives
    // lengths 3 and 2, so nothing is replaced.
    if (selected.match() && selected.match()->length == m_editor->selLength())
        m_editor->replaceRange(start, selected.match()->length, selected.replacement().text);
    findNext();
}

// The options and the replacement text are taken now; the page itself is changed in stepDone(),
// when all matches are known.
void FindBar::replaceAll()
{
    const TextSearch search = this->search();
    if (!checkSearch(search))
        return;
    startStep(Step::ReplaceAll, PageSearch::replacingAll(search, m_stepper->pageSize(), m_replaceText->text()));
}

bool FindBar::isSearching() const
{
    return m_stepper->isRunning();
}

// The next search takes the place of the note of the last one.
void FindBar::startStep(Step step, PageSearch search)
{
    // The kind of step and the empty note come before the start, since stepDone(), stopStep() and
    // the stopped-by-change note go by m_step, and whatever the search reports must not be wiped
    // afterwards.
    m_step = step;
    setNote(QString());
    m_stepper->start(std::move(search));
}

// Nothing of the page or the selection has changed until the step is done.
void FindBar::stepDone(const PageSearch &search)
{
    if (search.isTooCostly()) {
        setNote(kTooCostly);
        return;
    }
    if (m_step == Step::ReplaceAll) {
        // The result is one stretch of the page together with its new text, all matches in it
        // already replaced, so a single replaceRange() is enough and one undo takes it back.
        const Replacement &replaced = search.replacement();
        if (replaced.count == 0) {
            setNote(u"Not found"_s);
            return;
        }
        m_editor->replaceRange(replaced.start, replaced.length, replaced.text);
        setNote(replaced.count == 1 ? u"Replaced 1 match"_s : u"Replaced %1 matches"_s.arg(replaced.count));
        return;
    }
    const std::optional<TextMatch> found = search.match();
    if (!found) {
        setNote(u"Not found"_s);
        return;
    }
    QString note;
    if (search.passedAnEnd())
        note = m_step == Step::Next ? u"Passed the end of the page, went on from the start"_s
                                    : u"Passed the start of the page, went on from the end"_s;
    setNote(note);
    // showSelection() leaves the focus where it is, so pressing Enter again in the find field goes
    // on to the next match.
    m_editor->showSelection(found->start, found->length);
}

// Called while a step is running; m_step still names that step and decides the wording.
void FindBar::stopStep()
{
    m_stepper->stop();
    setNote(m_step == Step::ReplaceAll ? u"Replace All stopped, nothing was replaced"_s : u"Search stopped"_s);
}

// A running step would report on the old text or options, so it is stopped first. A pattern that
// cannot be read, such as a half-typed "(", shows its reason while it is being typed, not just
// when a step is tried.
void FindBar::fieldsEdited()
{
    m_stepper->stop();
    setNote(search().errorMessage());
    startCount();
}

void FindBar::startCount(BackgroundSearch::Start when)
{
    const TextSearch search = this->search();
    // An older count still running is stopped and the label emptied, or a number for the former
    // text would stand beside the new one.
    if (!search.isValid()) {
        m_counter->stop();
        m_count->clear();
        return;
    }
    m_counter->start(PageSearch::counting(search, m_counter->pageSize()), when);
}

// Clearing the label also removes a "Searching…" left by the count's progress; the reason goes to
// the note, which the steps use as well.
void FindBar::counted(const PageSearch &search)
{
    if (search.isTooCostly()) {
        m_count->clear();
        setNote(kTooCostly);
        return;
    }
    m_count->setText(matchCountText(search.count()));
}

void FindBar::setNote(const QString &note)
{
    m_note->setText(note);
}

// Sees the keys of the two text fields and of the page before they do. Returning true keeps a key
// from them.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    // In the page, Esc is taken just while a step is searching; any other key, and Esc at other
    // times, reaches the editor as usual.
    if (watched == m_editor->focusProxy()) {
        if (!escape || !isSearching())
            return QWidget::eventFilter(watched, event);
        stopStep();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (escape) {
        runGuarded(window(), [this] { escapePressed(); });
        return true;
    }
    // Shift and the keypad flag, which the keypad's Enter carries, are let through; Enter with
    // Ctrl or Alt is left to the field. In the replace field too, Enter finds and does not
    // replace.
    if (enter && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        const bool backward = key->modifiers() & Qt::ShiftModifier;
        runGuarded(window(), [this, backward] { find(!backward); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Esc stops a step that is searching, and closes the bar otherwise.
void FindBar::escapePressed()
{
    if (isSearching())
        stopStep();
    else
        close();
}

// Gets the keys that the bar's buttons and check boxes pass up; the fields' Esc was already taken
// by eventFilter(). Returning without the base class keeps Esc from going on to the parent.
void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        runGuarded(window(), [this] { escapePressed(); });
        return;
    }
    QWidget::keyPressEvent(event);
}
