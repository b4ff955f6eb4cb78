// File > New from Template: the built-in HTML5 page and every *.html file of
// the user's templates folder (templates/ beside pennix.ini), listed each time
// the File menu opens.
#include <app/Unit1.h>

#include <core/TextFile.h>
#include <html/PageTemplates.h>
#include <settings/SettingsFile.h>
#include <ui/Guard.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

void TForm1::prepareTemplates(QMenu &templates)
{
    m_templatesMenu = &templates;
    connect(findChild<QMenu *>(QStringLiteral("File1")), &QMenu::aboutToShow, this,
            guarded(this, [this] { listTemplates(); }));
    listTemplates();
}

void TForm1::listTemplates()
{
    m_templatesMenu->clear();
    QAction *html5 = m_templatesMenu->addAction(QStringLiteral("&HTML5 Page"));
    html5->setObjectName(QStringLiteral("Html5Page1"));
    connect(html5, &QAction::triggered, this, guarded(this, [this] {
        newFromTemplate([] { return Html::html5Page().toUtf8(); });
    }));
    const QDir folder(QFileInfo(IniFile->fileName()).absolutePath() + QStringLiteral("/templates"));
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.html")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (!files.isEmpty())
        m_templatesMenu->addSeparator();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i].absoluteFilePath();
        QAction *item = m_templatesMenu->addAction(files[i].completeBaseName().replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("Template%1").arg(i + 1));
        // Read as any page is, in its own encoding.
        connect(item, &QAction::triggered, this, guarded(this, [this, path] {
            newFromTemplate([path] { return TextFile::read(path).text; });
        }));
    }
}
