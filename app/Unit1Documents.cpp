// The open document: its state, the change handler and the File commands.
#include <app/Unit1.h>

#include <core/TextFile.h>
#include <editor/Editor.h>
#include <printing/DocumentPrinter.h>
#include <settings/IniFile.h>
#include <ui/Guard.h>
#include <ui/ModalUi.h>

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kUntitled = QStringLiteral("Untitled");

QStringList newPageSkeleton(const TForm1 &window)
{
    const QString bodyTag = QStringLiteral("<BODY BGCOLOR=\"") + window.BodyBgColor + QStringLiteral("\" TEXT=\"")
        + window.BodyTextColor + QStringLiteral("\" LINK=\"") + window.BodyLinkColor + QStringLiteral("\" VLINK=\"")
        + window.BodyVLinkColor + QStringLiteral("\" ALINK=\"") + window.BodyALinkColor + QStringLiteral("\">");
    return {QStringLiteral("<HTML>"),
            QStringLiteral("<HEAD>"),
            QStringLiteral("       <TITLE>  </TITLE>"),
            QStringLiteral("</HEAD>"),
            QString(),
            bodyTag,
            QString(),
            QString(),
            QStringLiteral("</BODY>"),
            QStringLiteral("</HTML>")};
}

} // namespace

void TForm1::RichEdit1Change()
{
    SpeedButton3->setEnabled(true);
    Save1->setEnabled(true);
    RichEdit1->setModified(true);
    setStatusText(1, QStringLiteral("Modified"));
    setStatusText(0, QString::number(RichEdit1->lineCount()) + QLatin1Char(':') + QString::number(RichEdit1->selStart()));
    if (IniFile)
        IniFile->writeString(QStringLiteral("Desktop"), QStringLiteral("New"), QStringLiteral("No"));
}

void TForm1::New()
{
    if (RichEdit1->isModified() && modalUi().askSaveChanges(this)) {
        SaveAs();
        return;
    }
    New2();
}

void TForm1::New2()
{
    BodyBgColor = QStringLiteral("White");
    BodyTextColor = QStringLiteral("Black");
    BodyLinkColor = QStringLiteral("Blue");
    BodyVLinkColor = QStringLiteral("Purple");
    BodyALinkColor = QStringLiteral("Red");

    CurrentFile = kUntitled;
    setCaption();
    setStatusText(2, CurrentFile);
    m_encoding = TextCodec::Encoding::Utf8;

    RichEdit1->clear();
    for (const QString &line : newPageSkeleton(*this))
        RichEdit1->appendLine(line);

    RichEdit1->clearUndoHistory();  // undo never takes the page back to before New

    RichEdit1->setFocus();
    RichEdit1->setSelStart(0);
    RichEdit1->setModified(false);
    setStatusText(1, QString());

    // The caret goes between the two spaces of the title: 8 characters past "<".
    if (RichEdit1->findNext(QStringLiteral("<TITLE>")))
        RichEdit1->setSelStart(RichEdit1->selStart() + 8);
}

void TForm1::Open()
{
    if (RichEdit1->isModified() && modalUi().askSaveChanges(this)) {
        SaveAs();
        return;
    }
    Open2();
}

void TForm1::Open2()
{
    if (!OpenDialog1.execute(this))
        return;
    loadDocument(OpenDialog1.fileName());
    RichEdit1->setFocus();
    RichEdit1->setSelStart(0);
}

void TForm1::openFromCommandLine(const QString &path)
{
    loadDocument(path);
    RichEdit1->setFocus();
    RichEdit1->setSelStart(0);
}

// Loads a file as the document; a file that cannot be read changes nothing.
void TForm1::loadDocument(const QString &path)
{
    const TextCodec::Document document = TextFile::read(path);
    m_encoding = document.encoding;
    RichEdit1->loadLines(document.lines);
    CurrentFile = QDir::toNativeSeparators(path);
    setCaption();
    setStatusText(1, QString());
    setStatusText(2, CurrentFile);
    RichEdit1->setModified(false);
}

void TForm1::writeDocument(const QString &path)
{
    const QStringList lines = RichEdit1->lines();
    TextFile::write(path, lines, m_encoding);
    // A Windows-1252 page that gained characters the code page lacks is now UTF-8.
    m_encoding = TextCodec::encodingFor(lines, m_encoding);
}

void TForm1::Save()
{
    if (CurrentFile == kUntitled || CurrentFile.isEmpty()) {
        SaveAs();
        return;
    }
    writeDocument(CurrentFile);
    RichEdit1->setModified(false);
    setStatusText(1, QString());
}

bool TForm1::SaveAs()
{
    if (!SaveDialog1.execute(this))
        return false;
    const QString path = QDir::toNativeSeparators(SaveDialog1.fileName());
    writeDocument(path);
    CurrentFile = path;
    setStatusText(2, CurrentFile);
    setCaption();
    RichEdit1->setModified(false);
    setStatusText(1, QString());
    return true;
}

void TForm1::Print1Click()
{
    DocumentPrinter::printOnDefaultPrinter(RichEdit1->text(), RichEdit1->textFont(), RichEdit1->textColor(), CurrentFile);
}

void TForm1::Exit1Click()
{
    if (RichEdit1->isModified() && modalUi().askSaveChanges(this)) {
        SaveAs();
        return;
    }
    close();
}

// The close check. A page whose save was cancelled or failed keeps the
// window open, so a Yes never loses what was typed.
void TForm1::closeEvent(QCloseEvent *event)
{
    if (!RichEdit1->isModified() || !modalUi().askSaveChanges(this)) {
        event->accept();
        return;
    }
    bool saved = false;
    ErrorBox::runReporting(this, [this, &saved] { saved = SaveAs(); });
    if (saved)
        event->accept();
    else
        event->ignore();
}
