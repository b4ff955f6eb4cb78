// Recovery files: the modified page kept on disk a moment after typing
// pauses, and offered back at the next start when the program ended
// without saving it.
#include <app/Unit1.h>

#include <core/Failure.h>
#include <core/RecoveryStore.h>
#include <editor/Editor.h>
#include <ui/Guard.h>
#include <ui/ModalUi.h>

#include <QDir>
#include <QTimer>

namespace {

// The file is written this long after the last change...
constexpr int kRecoveryPause = 1500;
// ...and at the latest this long after the first change it does not hold,
// so a page typed into without a pause is written all the same.
constexpr int kRecoveryLongestWait = 2000;

} // namespace

void TForm1::buildRecovery()
{
    m_recovery = std::make_unique<RecoveryStore>();
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    m_recoveryTimer->setSingleShot(true);
    connect(m_recoveryTimer, &QTimer::timeout, this, guarded(this, [this] { writeRecoveryFile(); }));
}

// Runs with every change: it only moves the timer on.
void TForm1::scheduleRecoveryFile()
{
    if (!m_recoveryTimer->isActive())
        m_recoveryPending.start();
    else if (m_recoveryPending.elapsed() > kRecoveryLongestWait - kRecoveryPause)
        return;
    m_recoveryTimer->start(kRecoveryPause);
}

void TForm1::writeRecoveryFile()
{
    if (!RichEdit1->isModified())
        return;
    const bool written = m_recovery->write(CurrentFile, m_encoding, RichEdit1->utf8Pieces());
    // Said once while the writes fail, never with every change: typing goes
    // on undisturbed.
    if (!written && !m_recoveryFailing)
        showStatusNote(QStringLiteral("RecoveryNote"), QStringLiteral("No recovery file: cannot write to ")
                                                           + QDir::toNativeSeparators(m_recovery->folder()));
    m_recoveryFailing = !written;
}

void TForm1::discardRecoveryFile()
{
    m_recoveryTimer->stop();
    m_recovery->remove();
}

void TForm1::offerRecovery()
{
    QList<RecoveryStore::Entry> entries = m_recovery->orphans();
    while (!entries.isEmpty()) {
        QList<RecoveryOffer> offers;
        for (const RecoveryStore::Entry &entry : entries)
            offers.append({entry.page, entry.written, entry.size});
        const RecoveryAnswer answer = modalUi().askRecovery(this, offers);
        if (answer.action == RecoveryAnswer::Action::Later || answer.index < 0 || answer.index >= entries.size())
            return;
        const RecoveryStore::Entry entry = entries.takeAt(answer.index);
        if (answer.action == RecoveryAnswer::Action::Discard) {
            m_recovery->discard(entry);
            continue;
        }
        // The page in the window now goes as it would for Open.
        if (promptToSaveChanges() == ChangesPrompt::NotSaved)
            return;
        const std::optional<RecoveryFile::Content> content = m_recovery->adopt(entry);
        if (!content)
            throw Failure(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(entry.path));
        m_encoding = content->encoding;
        RichEdit1->loadLines(content->lines);
        setDocumentName(content->page);
        // Recovered, the page is still unsaved: modified, as it was.
        RichEdit1Change();
        RichEdit1->setFocus();
        return;
    }
}
