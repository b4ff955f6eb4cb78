// File > Open Recent: the pages last opened or saved.
#include <app/Unit1.h>

#include "MainStatusBar.h"

#include <core/FileNames.h>
#include <editor/Editor.h>
#include <settings/RecentPages.h>
#include <settings/SettingsFile.h>
#include <ui/Guard.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

void TForm1::prepareRecentPages(QMenu &pages)
{
    m_recentMenu = &pages;
    OpenRecent1 = pages.menuAction();
    // The list is read when the File menu opens, so a page another run of
    // the program opened is there too.
    connect(findChild<QMenu *>(QStringLiteral("File1")), &QMenu::aboutToShow, this,
            guarded(this, [this] { listRecentPages(); }));
    listRecentPages();
}

void TForm1::listRecentPages()
{
    m_recentMenu->clear();
    const QStringList paths = RecentPages(IniFile->fileName()).paths();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // "&1" to "&9", then "1&0".
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        const QString path = paths[i];
        QAction *item = m_recentMenu->addAction(number + QLatin1Char(' ') + QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("RecentPage%1").arg(i + 1));
        connect(item, &QAction::triggered, this, guarded(this, [this, path] { openRecentPage(path); }));
    }
    OpenRecent1->setEnabled(!paths.isEmpty());
}

void TForm1::rememberRecentPage(const QString &path)
{
    RecentPages(IniFile->fileName()).add(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    listRecentPages();
}

// As Open does once its dialog is confirmed; a page that is gone leaves the
// list, with a note, before any question is asked.
void TForm1::openRecentPage(const QString &path)
{
    // A name Qt cannot keep is there, under bytes of its own: it is no gone page.
    FileNames::refuseUndecoded(path, FileNames::Use::Open);
    if (!QFileInfo::exists(path)) {
        RecentPages(IniFile->fileName()).remove(path);
        listRecentPages();
        StatusBar1->showNote(QStringLiteral("RecentNote"), QStringLiteral("%1 no longer exists; it was taken off Open Recent").arg(path));
        return;
    }
    if (promptToSaveChanges() == ChangesPrompt::GoOn)
        openDocument(path);
}
