// Recovery files: the modified page kept on disk a moment after typing
// pauses, and offered back at the next start when the program ended
// without saving it.
#include <app/Unit1.h>

#include "DocumentFile.h"
#include "MainStatusBar.h"

#include <core/RecoveryStore.h>
#include <editor/Editor.h>
#include <ui/Guard.h>
#include <ui/ModalUi.h>

#include <QDir>

void TForm1::buildRecovery()
{
    connect(m_recovery, &RecoverySchedule::due, this, guarded(this, [this] { writeRecoveryFile(); }));
    connect(m_recovery, &RecoverySchedule::writeFailed, this, [this](const QString &folder) {
        StatusBar1->showNote(QStringLiteral("RecoveryNote"),
                             QStringLiteral("No recovery file: cannot write to ") + QDir::toNativeSeparators(folder));
    });
}

void TForm1::writeRecoveryFile()
{
    if (RichEdit1->isModified())
        m_recovery->write(CurrentFile, m_document->encoding(), m_document->stamp(), RichEdit1->utf8Pieces());
}

void TForm1::offerRecovery()
{
    QList<RecoveryStore::Entry> entries = m_recovery->store().orphans();
    while (!entries.isEmpty()) {
        QList<RecoveryOffer> offers;
        for (const RecoveryStore::Entry &entry : entries)
            offers.append({entry.page, entry.written, entry.size, entry.reason, entry.path});
        const RecoveryAnswer answer = modalUi().askRecovery(this, offers);
        if (answer.action == RecoveryAnswer::Action::Later || answer.index < 0 || answer.index >= entries.size())
            return;
        const RecoveryStore::Entry entry = entries.takeAt(answer.index);
        if (answer.action == RecoveryAnswer::Action::Discard) {
            m_recovery->store().discard(entry);
            continue;
        }
        // The page in the window now goes as it would for Open.
        if (promptToSaveChanges() == ChangesPrompt::NotSaved)
            return;
        if (runGuarded(this, [this, &entry] { showRecoveredPage(m_recovery->store().adopt(entry)); }))
            return;
        // Taken over by another window, or changed since it was listed: what
        // is left is offered again.
        entries = m_recovery->store().orphans();
    }
}

void TForm1::showRecoveredPage(const RecoveryFile::Content &content)
{
    RichEdit1->loadLines(content.lines);
    setDocumentName(content.page);
    // The page's file is watched as it was when the page was last read or
    // written: Save asks before writing over a change made since.
    if (isUntitled())
        m_document->forget();
    else
        m_document->recover(content.page, content.encoding, content.stamp);
    setEncoding(content.encoding);
    // Recovered, the page is still unsaved: modified, as it was.
    RichEdit1Change();
    RichEdit1->setFocus();
}
