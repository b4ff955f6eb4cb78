// The open document: its name, the change handler and the File commands.
#include <app/Unit1.h>

#include "DocumentFile.h"
#include "MainStatusBar.h"

#include <core/Failure.h>
#include <core/FileNames.h>
#include <core/TextFile.h>
#include <editor/Editor.h>
#include <html/PageTemplates.h>
#include <preview/PreviewPanel.h>
#include <printing/DocumentPrinter.h>
#include <settings/FirstRunMarker.h>
#include <settings/SettingsFile.h>
#include <ui/Guard.h>
#include <ui/ModalUi.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

namespace {

constexpr QLatin1StringView kUntitled{"Untitled"};

QStringList newPageSkeleton(const Html::BodyColors &bodyColors)
{
    return {QStringLiteral("<HTML>"),
            QStringLiteral("<HEAD>"),
            QStringLiteral("       <TITLE>  </TITLE>"),
            QStringLiteral("</HEAD>"),
            QString(),
            Html::bodyTag(bodyColors),
            QString(),
            QString(),
            QStringLiteral("</BODY>"),
            QStringLiteral("</HTML>")};
}

} // namespace

// An unmodified page follows its file when the user agrees; a modified one
// keeps its text, and Save asks before writing over the other program's.
void TForm1::fileChangedOnDisk()
{
    if (RichEdit1->isModified())
        return;
    // Not over another question or dialog: once it is gone and its command
    // has ended, the change is offered if it is still there.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        connect(modal, &QObject::destroyed, m_document, &DocumentFile::announceAgain,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
        return;
    }
    if (modalUi().askAboutChangedFile(this, changedFileQuestion(CurrentFile, ChangedFileAction::Reload)))
        showDocument(CurrentFile, m_document->read(CurrentFile, m_document->chosenEncoding()));
}

void TForm1::RichEdit1Change()
{
    SpeedButton3->setEnabled(true);
    Save1->setEnabled(true);
    RichEdit1->setModified(true);
    StatusBar1->setPanelText(MainStatusBar::Panel::State, QStringLiteral("Modified"));
    showLineCount(RichEdit1->selStart());
    m_recovery->pageChanged();
    if (IniFile)
        m_markerWrite.run([this] { m_firstRunMarker->store(*IniFile); });
}

void TForm1::showLineCount(int caretOffset)
{
    m_changeOffset = caretOffset;
    StatusBar1->setPanelText(MainStatusBar::Panel::Position, QString::number(RichEdit1->lineCount()) + QLatin1Char(':') + QString::number(caretOffset));
}

TForm1::ChangesPrompt TForm1::promptToSaveChanges()
{
    if (!RichEdit1->isModified() || !modalUi().askSaveChanges(this))
        return ChangesPrompt::GoOn;
    return SaveAs() ? ChangesPrompt::Saved : ChangesPrompt::NotSaved;
}

void TForm1::setDocumentName(const QString &name)
{
    // A script or a style sheet of its own is no HTML page: coloured as what
    // it is, and no tag marks for the tags its strings hold.
    const auto language = name.endsWith(QStringLiteral(".js"), Qt::CaseInsensitive)   ? Editor::Language::Script
                        : name.endsWith(QStringLiteral(".css"), Qt::CaseInsensitive) ? Editor::Language::StyleSheet
                                                                                     : Editor::Language::Html;
    RichEdit1->setLanguage(language);
    CurrentFile = name;
    setCaption();
    StatusBar1->setPanelText(MainStatusBar::Panel::FileName, CurrentFile);
    m_reopenMenu->setEnabled(!isUntitled());
}

void TForm1::markClean()
{
    RichEdit1->setModified(false);
    StatusBar1->setPanelText(MainStatusBar::Panel::State, QString());
    // Saved or given up: nothing left to recover.
    m_recovery->discard();
}

void TForm1::New()
{
    if (promptToSaveChanges() == ChangesPrompt::GoOn)
        New2();
}

void TForm1::startUntitledPage()
{
    bodyColors = {.BodyBgColor = QStringLiteral("White"),
                  .BodyTextColor = QStringLiteral("Black"),
                  .BodyLinkColor = QStringLiteral("Blue"),
                  .BodyVLinkColor = QStringLiteral("Purple"),
                  .BodyALinkColor = QStringLiteral("Red")};

    setDocumentName(kUntitled);
    m_document->forget();
    setEncoding(m_document->encoding());
}

void TForm1::New2()
{
    startUntitledPage();

    RichEdit1->clear();
    for (const QString &line : newPageSkeleton(bodyColors))
        RichEdit1->appendLine(line);

    RichEdit1->clearUndoHistory();  // undo never takes the page back to before New

    RichEdit1->setFocus();
    RichEdit1->setSelStart(0);
    markClean();

    // The caret goes between the two spaces of the title: 8 characters past "<".
    if (RichEdit1->findNext(QStringLiteral("<TITLE>")))
        RichEdit1->setSelStart(RichEdit1->selStart() + 8);
}

// As New makes its page, from the template's text; a template that cannot
// be read leaves the page as it was.
void TForm1::newFromTemplate(const std::function<QByteArray()> &page)
{
    if (promptToSaveChanges() != ChangesPrompt::GoOn)
        return;
    QByteArray text = page();
    startUntitledPage();
    RichEdit1->loadUtf8(std::move(text));
    RichEdit1->setFocus();
    markClean();
    RichEdit1->setSelStart(Html::templateCaret(RichEdit1->text()));
}

void TForm1::Open()
{
    if (promptToSaveChanges() == ChangesPrompt::GoOn)
        Open2();
}

void TForm1::Open2()
{
    OpenDialog1.setStartFolder(pageFolder());
    if (OpenDialog1.execute(this))
        openDocument(OpenDialog1.fileName());
}

void TForm1::openFromCommandLine(const QString &path)
{
    // Not even as a page to be: Save would write it beside the file it stands for.
    FileNames::refuseUndecoded(path, FileNames::Use::Open);
    const QFileInfo file(path);
    if (file.isDir())
        throw Failure(QDir::toNativeSeparators(path) + QStringLiteral(" is a folder, not a page"));
    if (file.exists() || file.isSymLink()) {
        openDocument(path);
    } else {
        showDocument(path, TextCodec::Document{});
        m_document->expect(path);
    }
}

// A file that cannot be read changes nothing.
void TForm1::openDocument(const QString &path)
{
    showDocument(path, m_document->read(path));
    rememberRecentPage(path);
}

void TForm1::showDocument(const QString &path, TextFile::Opened opened)
{
    loadDocument(path, std::move(opened));
    RichEdit1->setFocus();
}

void TForm1::loadDocument(const QString &path, TextFile::Opened opened)
{
    PieceReader *pieces = opened.pieces();
    if (pieces) {
        RichEdit1->loadUtf8Pieces(pieces->pageSize(), pieces->longestLine(),
                                  [pieces](QByteArray &piece) { return pieces->next(piece); });
        if (!pieces->failed()) {
            setEncoding(opened.piecesEncoding());
        } else {
            // The file changed after its first pass: it is read whole, as it
            // is now. Should that fail, a new page takes the place of the
            // half-loaded one, so that it is never saved as the file.
            try {
                opened.document = opened.readWhole();
            } catch (const Failure &) {
                New2();
                throw;
            }
            pieces = nullptr;
        }
    }
    if (!pieces) {
        setEncoding(opened.document.encoding, opened.document.nearlyUtf8);
        RichEdit1->loadUtf8(std::move(opened.document.text));
    }
    setDocumentName(QDir::toNativeSeparators(path));
    markClean();
}

bool TForm1::writeDocument(const QString &path)
{
    // Only a code page can lack a character of the page; any other encoding
    // is written from the editor's bytes as they stand.
    if (TextCodec::holdsEveryCharacter(m_document->encoding())) {
        m_document->write(path, RichEdit1->utf8());
    } else {
        const QStringList lines = RichEdit1->lines();
        const std::optional<TextCodec::Encoding> encoding = encodingToWrite(lines);
        if (!encoding)
            return false;
        m_document->write(path, lines, *encoding);
    }
    setEncoding(m_document->encoding());
    return true;
}

QString TForm1::pageFolder() const
{
    return isUntitled() ? QDir::currentPath() : QFileInfo(CurrentFile).absolutePath();
}

bool TForm1::isUntitled() const
{
    return CurrentFile.isEmpty() || CurrentFile == kUntitled;
}

void TForm1::Save()
{
    if (isUntitled()) {
        SaveAs();
        return;
    }
    // Another program's change, or a link planted in the file's place, is
    // written over only when the user says so.
    if (m_document->changedByOthers()
        && !modalUi().askAboutChangedFile(this, changedFileQuestion(CurrentFile, ChangedFileAction::Overwrite)))
        return;
    if (!writeDocument(CurrentFile))
        return;
    markClean();
    Preview1->pageSaved();
}

bool TForm1::SaveAs()
{
    SaveDialog1.setStartFolder(pageFolder());
    if (!SaveDialog1.execute(this))
        return false;
    const QString path = QDir::toNativeSeparators(SaveDialog1.fileName());
    if (!writeDocument(path))
        return false;
    setDocumentName(path);
    markClean();
    Preview1->pageSaved();
    rememberRecentPage(path);
    return true;
}

void TForm1::Print1Click()
{
    DocumentPrinter::printOnDefaultPrinter(RichEdit1->text(), RichEdit1->textFont(), RichEdit1->textColor(), CurrentFile);
}

void TForm1::ExportAsPdf1Click()
{
    ExportDialog1.setStartFolder(pageFolder());
    if (!ExportDialog1.execute(this))
        return;
    const QString path = QDir::toNativeSeparators(ExportDialog1.fileName());
    DocumentPrinter::exportPdf(path, RichEdit1->text(), RichEdit1->textFont(), RichEdit1->textColor(), CurrentFile);
    StatusBar1->showNotice(QStringLiteral("Exported as ") + path);
}

void TForm1::Exit1Click()
{
    if (promptToSaveChanges() == ChangesPrompt::GoOn)
        close();
}

// The close check. A page whose save was cancelled or failed keeps the
// window open, so a Yes never loses what was typed.
void TForm1::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    runGuarded(this, [this, &mayClose] { mayClose = promptToSaveChanges() != ChangesPrompt::NotSaved; });
    // Closed, the page was saved or its changes given up.
    if (mayClose)
        m_recovery->discard();
    event->setAccepted(mayClose);
}
