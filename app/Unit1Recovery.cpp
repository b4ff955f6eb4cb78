// Recovery files: the modified page kept on disk a moment after typing
// pauses, and offered back at the next start when the program ended
// without saving it.
#include <app/Unit1.h>

#include "DocumentFile.h"
#include "MainStatusBar.h"

#include <core/Failure.h>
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
        m_recovery->write(CurrentFile, m_document->encoding(), RichEdit1->utf8Pieces());
}

void TForm1::offerRecovery()
{
    QList<RecoveryStore::Entry> entries = m_recovery->store().orphans();
    while (!entries.isEmpty()) {
        QList<RecoveryOffer> offers;
        for (const RecoveryStore::Entry &entry : entries)
            offers.append({entry.page, entry.written, entry.size});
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
        const std::optional<RecoveryFile::Content> content = m_recovery->store().adopt(entry);
        if (!content)
            throw Failure(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(entry.path));
        m_document->setEncoding(content->encoding);
        RichEdit1->loadLines(content->lines);
        setDocumentName(content->page);
        // Recovered, the page is still unsaved: modified, as it was.
        RichEdit1Change();
        RichEdit1->setFocus();
        return;
    }
}
