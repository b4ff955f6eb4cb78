// The live preview beside the editor and the page in the desktop's browser.
#include <app/Unit1.h>

#include "DocumentFile.h"

#include <controls/DirectoryListBox.h>
#include <editor/Editor.h>
#include <preview/PreviewPanel.h>
#include <preview/WebBrowser.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QUrl>

using namespace SettingsKeys;

void TForm1::buildPreview()
{
    PreviewPanel::Page page{[this] { return RichEdit1->text(); }, [this] { return RichEdit1->length(); },
                            [this] { return isUntitled() ? QString() : CurrentFile; },
                            [] { return QDir::currentPath(); }, [this] { return RichEdit1->selStart(); }};
    Preview1 = new PreviewPanel(std::move(page), Splitter1);
    Preview1->setObjectName(QStringLiteral("Preview1"));
    Preview1->hide();
    Splitter1->addWidget(Preview1);
    Splitter1->setStretchFactor(2, 1);
    connect(RichEdit1, &Editor::changed, Preview1, &PreviewPanel::pageEdited);
    connect(RichEdit1, &Editor::selectionMoved, Preview1, &PreviewPanel::caretMoved);
    // A click with Ctrl held in the preview: the element's tag, its name selected, ready to edit.
    connect(Preview1, &PreviewPanel::elementChosen, this, [this](int nameStart, int nameLength) {
        RichEdit1->showSelection(nameStart, nameLength);
        RichEdit1->setFocus();
    });
    // The explorer's folder is the page's site when the page lies in it.
    connect(DirectoryListBox1, &DirectoryListBox::directoryChanged, Preview1, &PreviewPanel::workingDirectoryChanged);
}

void TForm1::preparePreviewItems()
{
    // Keys of their own, beside the menu key codes of the fifteen shortcuts.
    LivePreview1->setCheckable(true);
    LivePreview1->setShortcut(QKeySequence(Qt::Key_F12));
    PreviewInBrowser1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
}

void TForm1::restorePreview()
{
    const bool follows = IniFile->readBool(Preview::section, Preview::followCaret, true);
    FollowCaret1->setChecked(follows);
    Preview1->setFollowsCaret(follows);
    if (IniFile->readBool(Preview::section, Preview::visible, false))
        showPreview(true);
}

void TForm1::showPreview(bool visible)
{
    LivePreview1->setChecked(visible);
    if (visible) {
        // The editor's share of the width is halved with the preview; before
        // the window is first laid out its widths are those designed.
        QList<int> sizes = designedPanelWidths(true);
        if (isVisible()) {
            sizes = Splitter1->sizes();
            const int shared = sizes[1] + sizes[2];
            sizes[1] = shared - shared / 2;
            sizes[2] = shared / 2;
        }
        Preview1->show();
        Splitter1->setSizes(sizes);
    } else {
        Preview1->hide();
    }
}

void TForm1::LivePreview1Click()
{
    const bool visible = Preview1->isHidden();
    LivePreview1->setChecked(!visible);  // as it was, until the setting is written
    IniFile->writeBool(Preview::section, Preview::visible, visible);
    showPreview(visible);
}

void TForm1::FollowCaret1Click()
{
    const bool follows = !FollowCaret1->isChecked();
    IniFile->writeBool(Preview::section, Preview::followCaret, follows);
    FollowCaret1->setChecked(follows);
    Preview1->setFollowsCaret(follows);
}

void TForm1::PreviewInBrowser1Click()
{
    // The saved file as it is, or a copy beside it of what the editor holds.
    QString path = isUntitled() ? QString() : CurrentFile;
    if (path.isEmpty() || RichEdit1->isModified() || !QFileInfo(path).isFile())
        path = m_browserCopies.write(Preview1->pagePath(), TextCodec::encode(RichEdit1->lines(), m_document->encoding()));
    WebBrowser::open(QUrl::fromLocalFile(path));
}
