#pragma once

#include <app/RecoverySchedule.h>
#include <core/TextCodec.h>
#include <core/TextFile.h>
#include <html/BodyTag.h>
#include <preview/BrowserCopies.h>
#include <ui/FileDialog.h>
#include <ui/RepeatedFailure.h>

#include <QKeySequence>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DirectoryListBox;
namespace RecoveryFile {
struct Content;
}
class DocumentFile;
class DriveComboBox;
class Editor;
class FindBar;
class FirstRunMarker;
struct MenuColumn;
class FileListBox;
class MainStatusBar;
class Panel;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class PreviewPanel;
class QSplitter;
class SettingsFile;
class QToolBar;
class QToolButton;
class QWidget;

// The main window: the page editor with its menus, tool bar, explorer panel
// and status bar, and the open document's name; the page's file and its
// recovery file are kept by objects of their own (DocumentFile,
// RecoverySchedule). What the other windows and the program entry use is
// public; tests reach the controls by their object names.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    // With the recovery file due sooner or later than a user's (tests).
    explicit TForm1(const RecoveryTimings &recoveryTimings, QWidget *parent = nullptr);
    ~TForm1() override;

    // Document state.
    QString CurrentFile;
    Html::BodyColors bodyColors;  // written by the body wizard
    std::unique_ptr<SettingsFile> IniFile;  // the settings file, pennix.ini

    // The page editor, which the wizards write into.
    Editor *RichEdit1 = nullptr;

    // The settings loader (Unit1Settings.cpp); the preferences dialog runs it again.
    void Preferences();
    // A file named when the program was started: opened as Open opens one,
    // except that a name that is no file yet becomes an empty page under that
    // name (the first Save writes it there), and a folder is refused.
    void openFromCommandLine(const QString &path);
    // At start: offers back the pages that programs which ended without
    // saving left in recovery files (Unit1Recovery.cpp).
    void offerRecovery();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the modified prompt leads to before a command drops the page.
    enum class ChangesPrompt {
        GoOn,      // the page is unmodified, or the answer is No
        Saved,     // Yes, and Save As wrote the page
        NotSaved,  // Yes, and Save As was cancelled
    };

    // Start-up and the document (Unit1.cpp, Unit1Documents.cpp).
    void FormCreate();
    void RichEdit1Change();
    void New();
    void New2();
    // The page's name, file and body colours as New gives them.
    void startUntitledPage();
    void Open();
    void Open2();
    void Save();
    bool SaveAs();  // true when the page was written
    void Print1Click();
    // File > Export as PDF: the page as Print lays it out, to a PDF file.
    void ExportAsPdf1Click();
    // File > New from Template (Unit1Templates.cpp): the built-in HTML5 page
    // and the user's own, each opened as a new page as New opens its own.
    void prepareTemplates(QMenu &templates);
    void listTemplates();
    void newFromTemplate(const std::function<QByteArray()> &page);
    void Exit1Click();
    // Opens a file as the page, as Open does once its dialog is confirmed: the
    // caret at the start.
    void openDocument(const QString &path);
    // A file's text as the page, under its name and not modified.
    void loadDocument(const QString &path, TextFile::Opened opened);
    // The same, with the focus in the editor.
    void showDocument(const QString &path, TextFile::Opened opened);
    bool writeDocument(const QString &path);  // false when the user kept the file as it was
    // Another program changed the page's file.
    void fileChangedOnDisk();

    // The page's encoding (Unit1Encodings.cpp): the file read again in the
    // encoding chosen, or the page saved in it.
    void fillReopenMenu(QMenu &menu);
    void fillSaveWithEncodingMenu(QMenu &menu);
    void reopenWithEncoding(TextCodec::Encoding encoding);
    void saveWithEncoding(TextCodec::Encoding encoding);
    // The encoding a page is written in: one that cannot hold all of it is
    // changed to UTF-8 only when the user says so; nothing when they say No.
    std::optional<TextCodec::Encoding> encodingToWrite(const QStringList &lines);
    // The encoding the page is saved in, shown in the status bar; a page read
    // as Windows-1252 that is nearly UTF-8 says how to reopen it as UTF-8.
    void setEncoding(TextCodec::Encoding encoding, bool nearlyUtf8 = false);

    // Recovery files of the modified page (Unit1Recovery.cpp).
    void buildRecovery();
    void writeRecoveryFile();
    // A recovered page in the window, under its name, still modified.
    void showRecoveredPage(const RecoveryFile::Content &content);

    // View toggles and the zoom, kept in the settings (Unit1Settings.cpp; the
    // zoom's items in Unit1Menus.cpp).
    void ToolBar2Click();
    void StatusBar2Click();
    void Wizards2Click();
    void applyViewSetting(QAction *item, const QString &key, const std::function<void(bool)> &show);
    void ZoomIn1Click();
    void ZoomOut1Click();
    void NormalSize1Click();
    void zoomTo(int steps);
    void restoreZoom();
    // Line numbers beside the page, off until the user turns them on.
    void LineNumbers1Click();
    void restoreLineNumbers();
    void CompleteAsYouType1Click();
    void restoreCompletion();

    // The live preview and the page in the desktop's browser (Unit1Preview.cpp).
    void LivePreview1Click();
    void PreviewInBrowser1Click();
    void FollowCaret1Click();
    // The explorer's and the editor's widths as designed; the editor shares
    // its width with the preview when that is shown.
    QList<int> designedPanelWidths(bool withPreview) const;
    void buildPreview();
    void preparePreviewItems();
    void restorePreview();
    void showPreview(bool visible);

    // Edit and Tags menus (Unit1Menus.cpp).
    void SpeedButton5Click();
    void SpeedButton4Click();
    void SpeedButton6Click();
    void SelectAll1Click();
    void insertFragment(const QString &text, int stepBack);

    // Insert menu (Unit1Insert.cpp): today's fragments, the caret where the
    // text goes; a table of the size asked for; the selection wrapped in a tag.
    void insertHtml(const QString &text, int caret);
    void insertList(QStringView name);
    void InsertTable1Click();
    void WrapInTag1Click();
    void Undo1Click();
    void Redo1Click();

    // Search menu (Unit1Search.cpp; Unit1Menus.cpp the bar's openers).
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void Replace1Click();
    void GoToLine1Click();

    // Open Recent (Unit1Recent.cpp): the pages last opened or saved.
    void prepareRecentPages(QMenu &pages);
    void listRecentPages();
    void rememberRecentPage(const QString &path);
    void openRecentPage(const QString &path);

    // Explorer panel (Unit1Explorer.cpp).
    void buildExplorer();
    void Panel2Resize();
    void FileListBox1DblClick();
    bool RichEdit1DragOver(QObject *sender, QObject *source);
    void RichEdit1DragDrop(QObject *sender, QObject *source);
    void openFromExplorer(const FileListBox &list);
    void reportUnlistedFiles(const QStringList &names);

    // Secondary windows (Unit1Menus.cpp).
    void SpeedButtonBodyClick();
    void Font3Click();
    void SpeedButtonImgClick();
    void Preferences1Click();
    void About1Click();

    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildPanels();
    // Where the restored window stands and its outer size, frame included.
    QRect designFrame() const;
    void assignShortcuts();
    // The modified prompt, and Save As on Yes. New, Open and Exit go on only
    // with GoOn; closing the window goes on unless the page went unsaved.
    ChangesPrompt promptToSaveChanges();
    void setDocumentName(const QString &name);
    // The page as saved: not modified, and no "Modified" in the status bar.
    void markClean();
    void setCaption();
    // The position panel: the line count and the caret offset of the last change.
    void showLineCount(int caretOffset);
    bool isUntitled() const;  // no file yet: empty or "Untitled"
    // The page's folder; the working folder for a page with no file yet.
    QString pageFolder() const;

    static QList<MenuColumn> menuTable();
    // A tool-bar button of that size in design pixels, its handler run
    // through the error rule; put on the bar with a picture, or with a text
    // as the wizards' buttons are.
    QToolButton *makeToolButton(const QString &name, const QString &hint, QSize designSize, std::function<void()> handler);
    QToolButton *addPictureButton(const QString &name, const QString &picture, const QString &hint,
                                  std::function<void()> handler);
    QToolButton *addTextButton(const QString &name, const QString &text, const QString &hint,
                               std::function<void()> handler);

    // Controls.
    QToolBar *ToolBar1 = nullptr;
    MainStatusBar *StatusBar1 = nullptr;
    QFrame *Panel1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    Panel *Panel2 = nullptr;
    DriveComboBox *DriveComboBox1 = nullptr;
    DirectoryListBox *DirectoryListBox1 = nullptr;
    QSplitter *Splitter2 = nullptr;
    FileListBox *FileListBox1 = nullptr;
    QAction *m_reopenMenu = nullptr;  // File > Reopen with Encoding
    PreviewPanel *Preview1 = nullptr;
    FindBar *FindBar1 = nullptr;

    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QToolButton *SpeedButtonBody = nullptr;
    QToolButton *SpeedButtonFont = nullptr;
    QToolButton *SpeedButtonImg = nullptr;

    QAction *New1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *OpenRecent1 = nullptr;
    QMenu *m_recentMenu = nullptr;  // Open Recent's pages
    QAction *Save1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *Print1 = nullptr;
    QAction *Preferences1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *Cut1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *SelectAll1 = nullptr;
    QAction *ToolBar2 = nullptr;
    QAction *StatusBar2 = nullptr;
    QAction *Wizards2 = nullptr;
    QAction *LineNumbers1 = nullptr;
    QAction *CompleteAsYouType1 = nullptr;
    QAction *LivePreview1 = nullptr;
    QAction *PreviewInBrowser1 = nullptr;
    QAction *FollowCaret1 = nullptr;
    QAction *Body1 = nullptr;
    QAction *Font3 = nullptr;
    QAction *Image1 = nullptr;
    QAction *About1 = nullptr;

    FileDialog OpenDialog1;
    FileDialog SaveDialog1;
    FileDialog ExportDialog1;  // Export as PDF
    QMenu *m_templatesMenu = nullptr;  // New from Template's pages

    DocumentFile *m_document = nullptr;  // the page's file on disk
    RecoverySchedule *m_recovery = nullptr;
    int m_changeOffset = -1;  // the caret offset the position panel shows, -1 before the first change
    // The change handler's settings write, made once while the file keeps
    // it: a box for its first failure only.
    std::unique_ptr<FirstRunMarker> m_firstRunMarker;
    RepeatedFailure m_markerWrite;
    bool m_restoredToDesign = false;  // the first restore from maximised gave the designed frame
    BrowserCopies m_browserCopies;
    QList<QAction *> m_wizardButtons;  // tool-bar places of the three wizard buttons
    QList<std::pair<QAction *, quint16>> m_menuKeys;  // the menu items with a shortcut, and its menu key code
    QList<std::pair<QAction *, QList<QKeySequence>>> m_ownKeys;  // the items with keys of their own
};
