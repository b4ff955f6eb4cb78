// The explorer panel: drive selector, directory list and file list, and
// opening a web file from it by double-click or by dragging it onto the editor.
#include <app/Unit1.h>

#include "DocumentFile.h"
#include "MainStatusBar.h"

#include <controls/DirectoryListBox.h>
#include <controls/DriveComboBox.h>
#include <controls/FileListBox.h>
#include <controls/Panel.h>
#include <editor/Editor.h>
#include <ui/DesignScale.h>
#include <ui/Guard.h>

#include <QPalette>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The explorer's layout, in design pixels.
constexpr int kDriveBarHeight = 32;
constexpr int kDriveComboWidth = 145;
constexpr int kSplitterWidth = 3;
constexpr int kDirectoryListHeight = 181;
constexpr int kListsHeight = 464;  // the directory and file lists together

} // namespace

// Needs Panel1 and RichEdit1 to exist already, since the layout goes into the one and the drag and
// drop hooks onto the other. Every control made here has a Qt parent, which deletes it.
void TForm1::buildExplorer()
{
    const DesignScale scale(font());
    auto *layout = new QVBoxLayout(Panel1);  // inside the panel's border
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);

    Panel2 = new Panel(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(scale(kDriveBarHeight));
    DriveComboBox1 = new DriveComboBox(Panel2);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setFixedWidth(scale(kDriveComboWidth));

    Splitter2 = new QSplitter(Qt::Vertical, Panel1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(scale(kSplitterWidth));
    Splitter2->setChildrenCollapsible(false);
    DirectoryListBox1 = new DirectoryListBox(Splitter2);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    FileListBox1 = new FileListBox(Splitter2);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    // The mask decides which files can be opened from the panel, as both the double-click and the
    // drop take their file from this list.
    FileListBox1->setMask(QStringLiteral("*.htm;*.html;*.shtml;*.js;*.css"));
    for (QWidget *list : {static_cast<QWidget *>(DirectoryListBox1), static_cast<QWidget *>(FileListBox1)}) {
        QPalette white = list->palette();
        white.setColor(QPalette::Base, Qt::white);
        list->setPalette(white);
    }
    // A widget made with the splitter as parent is already in it; adding it again moves it to the
    // end. The two calls thus fix the order, directories at index 0 and files at 1, which the
    // stretch factors and sizes below rely on.
    Splitter2->addWidget(DirectoryListBox1);
    Splitter2->addWidget(FileListBox1);
    // Extra height goes to the file list, while the directory list keeps its own.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // The file list gets what the directory list leaves of the common height: 464 - 181 = 283
    // design pixels.
    Splitter2->setSizes({scale(kDirectoryListHeight), scale(kListsHeight - kDirectoryListHeight)});

    layout->addWidget(Panel2);
    layout->addWidget(Splitter2, 1);

    // Links the three controls in a chain, drive to directories to files.
    DriveComboBox1->setDirList(DirectoryListBox1);
    DirectoryListBox1->setFileList(FileListBox1);
    connect(Panel2, &Panel::resized, this, guarded(this, [this] { Panel2Resize(); }));
    connect(FileListBox1, &FileListBox::doubleClicked, this, guarded(this, [this] { FileListBox1DblClick(); }));
    connect(FileListBox1, &FileListBox::unlistedFilesFound, this, &TForm1::reportUnlistedFiles);
    RichEdit1->setDragFilter([this](const QMimeData *, QObject *source) { return RichEdit1DragOver(RichEdit1, source); });
    // The drop passes its source along, so the guard is put around the call inside the lambda.
    connect(RichEdit1, &Editor::dropped, this, [this](QObject *source) {
        runGuarded(this, [this, source] { RichEdit1DragDrop(RichEdit1, source); });
    });
}

// Files the list cannot show, named so that they are not simply missing.
void TForm1::reportUnlistedFiles(const QStringList &names)
{
    const QString why = QStringLiteral("not valid UTF-8, which Pennix cannot keep; rename ");
    // The count is filled in before the names are joined on, so a file name that itself holds "%1"
    // is shown unchanged.
    const QString note = names.size() == 1
        ? names.constFirst() + QStringLiteral(" is not listed: its name is ") + why + QStringLiteral("it to open it")
        : QStringLiteral("%1 files are not listed: their names are ").arg(names.size()) + why
            + QStringLiteral("them to open them (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    StatusBar1->showNote(QStringLiteral("UnlistedNote"), note);
}

void TForm1::Panel2Resize()
{
    // Centres the combo box in two moves, each keeping the other coordinate. With a panel 185 wide
    // and a box of 145, whole-number division gives x = 92 - 72 = 20.
    DriveComboBox1->move(DriveComboBox1->x(), Panel2->height() / 2 - DriveComboBox1->height() / 2);
    DriveComboBox1->move(Panel2->width() / 2 - DriveComboBox1->width() / 2, DriveComboBox1->y());
}

void TForm1::FileListBox1DblClick()
{
    openFromExplorer(*FileListBox1);
}

bool TForm1::RichEdit1DragOver(QObject *, QObject *source)
{
    // The cast also gives null for a null source, so a drag that names no source object is
    // refused.
    return qobject_cast<FileListBox *>(source) != nullptr;
}

void TForm1::RichEdit1DragDrop(QObject *sender, QObject *source)
{
    const auto *list = qobject_cast<FileListBox *>(source);
    if (sender == RichEdit1 && list)
        openFromExplorer(*list);
}

// The file selected in the list replaces the page, after the modified prompt.
// Unlike Open, the focus stays where it is and the caret is not placed.
void TForm1::openFromExplorer(const FileListBox &list)
{
    // A Yes stops here too, even when the page was saved: the file has to be picked again.
    if (promptToSaveChanges() != ChangesPrompt::GoOn)
        return;
    const QString path = list.fileName();
    // The file is read before loadDocument starts, so a read that throws leaves the page alone and
    // adds nothing to the recent pages.
    loadDocument(path, m_document->read(path));
    rememberRecentPage(path);
}
