/*
 * Builds the main window and brings it to its first state: an editor beside a side panel, a tool
 * bar, menus and a status bar, wired to the page's file and its recovery file. The constructor
 * runs the build steps in order, as later ones use widgets that earlier ones made, then sets up
 * the empty page in FormCreate() and restores the view. Button clicks and most signals reach their
 * handlers through guarded() or runGuarded(), which gives them one common error handling. Sizes
 * are written in design pixels and scaled by the window's font.
 */
#include <app/Unit1.h>

#include "DocumentFile.h"
#include "MainStatusBar.h"

#include <editor/Editor.h>
#include <editor/FindBar.h>
#include <resources/Resources.h>
#include <settings/FirstRunMarker.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsLocation.h>
#include <ui/DesignScale.h>
#include <ui/Guard.h>

#include <QAction>
#include <QColor>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <QWindow>
#include <QTimer>

namespace {

// The window's layout, in design pixels.
constexpr QRect kWindowPlace(244, 188, 704, 464);
constexpr int kExplorerWidth = 185;
constexpr int kSplitterWidth = 3;
constexpr int kToolBarHeight = 33;
constexpr int kButtonGroupGap = 14;
constexpr QSize kPictureButtonSize(25, 23);
constexpr QSize kTextButtonSize(64, 23);
constexpr QSize kPictureSize(16, 16);  // the pictures' own size, never scaled
// The editor's background until the settings give one: silver.
constexpr QColor kEditorBackground(0xC0, 0xC0, 0xC0);

QList<FileDialog::Filter> openFilters()
{
    return {{QStringLiteral("HTML (*.html, *.htm, *.shtml)"), QStringLiteral("*.htm; *.html;*.shtml")},
            {QStringLiteral("JavaScript (*.js)"), QStringLiteral("*.js")},
            {QStringLiteral("Cascading Style Sheets (*.css)"), QStringLiteral("*.css")},
            {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
}

QList<FileDialog::Filter> saveFilters()
{
    return {{QStringLiteral("HTML (*.html, *.htm)"), QStringLiteral("*.html; *.htm")},
            {QStringLiteral("JavaScript (*.js)"), QStringLiteral("*.js")},
            {QStringLiteral("Cascading Style Sheets (*.css)"), QStringLiteral("*.css")},
            {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm1(RecoveryTimings{}, parent)
{
}

// The notice callback given to m_markerWrite reads StatusBar1 when it is called, not here: the bar
// does not exist until buildStatusBar() has run, so nothing may report through it earlier.
TForm1::TForm1(const RecoveryTimings &recoveryTimings, QWidget *parent)
    : QMainWindow(parent),
      IniFile(std::make_unique<SettingsFile>(SettingsLocation::filePath())),
      OpenDialog1(FileDialogRequest::Mode::Open, QStringLiteral("Open ..."), openFilters(), QStringLiteral(".html")),
      SaveDialog1(FileDialogRequest::Mode::Save, QStringLiteral("Save As ..."), saveFilters(), QStringLiteral(".html")),
      ExportDialog1(FileDialogRequest::Mode::Save, QStringLiteral("Export as PDF"),
                    {{QStringLiteral("PDF (*.pdf)"), QStringLiteral("*.pdf")}}, QStringLiteral(".pdf")),
      m_document(new DocumentFile(this)),
      m_recovery(new RecoverySchedule(recoveryTimings, this)),
      m_firstRunMarker(std::make_unique<FirstRunMarker>()),
      m_markerWrite([this](const QString &text) { StatusBar1->showNotice(text); })
{
    setObjectName(QStringLiteral("Form1"));
    setFont(DesignScale::windowFont());
    setWindowIcon(Resources::windowIcon());
    setContextMenuPolicy(Qt::PreventContextMenu);  // the bars are shown and hidden from the View menu only

    // The panels come first because they make RichEdit1, to which the status bar connects and
    // whose caret it shows at once.
    buildPanels();
    buildToolBar();
    buildMenus();
    buildStatusBar();
    connect(m_document, &DocumentFile::changedOnDisk, this, guarded(this, [this] { fileChangedOnDisk(); }));
    buildRecovery();

    // This sets the size without the frame, as the frame's margins are not known yet;
    // changeEvent() makes up for them later.
    setGeometry(designFrame());

    FormCreate();
    // Each restore has a guard of its own, so that a failure in one does not take the others with
    // it.
    runGuarded(this, [this] { restorePreview(); });
    runGuarded(this, [this] { restoreZoom(); });
    runGuarded(this, [this] { restoreLineNumbers(); });
    runGuarded(this, [this] { restoreCompletion(); });
    // Typing right after start goes into the page; Tab still passes the editor by.
    RichEdit1->setFocus();
}

// Defined here, where SettingsFile and FirstRunMarker are complete types, as their unique_ptr
// members need for deletion.
TForm1::~TForm1() = default;

QRect TForm1::designFrame() const
{
    const DesignScale scale(font());
    return scale(kWindowPlace);
}

// Acts on one transition: from maximised to a plain window. Going from maximised to full screen or
// minimised returns early and leaves m_restoredToDesign unset, so a later restore from maximised
// still gets the designed size.
void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The designed size is the window's outer size, frame included, which is
    // known only once the window manager has framed the window: the first
    // time the window is restored from maximised, it gets that size.
    if (event->type() != QEvent::WindowStateChange || m_restoredToDesign
        || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        || !(static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMaximized))
        return;
    // Set before the delayed call, so that a second state change arriving in between does not
    // queue another resize.
    m_restoredToDesign = true;
    // The zero timer puts the move off until the event loop runs again, after this event has been
    // handled; with the window as context, the call is dropped if the window is gone by then.
    QTimer::singleShot(0, this, [this] {
        // Without a native window the margins are zero. move() places the frame's corner but
        // resize() sets the inside, so the margins come off the size: at scale 1, with margins of
        // 4 left, right and below and 24 above, 704 by 464 becomes 696 by 436.
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const QRect outer = designFrame();
        move(outer.topLeft());
        resize(outer.size().shrunkBy(frame));
    });
}

void TForm1::FormCreate()
{
    runGuarded(this, [this] {
        // Assigned in place: the window behind Form2 is given the address of bodyColors and works
        // on this same object.
        bodyColors = {.BodyBgColor = QStringLiteral("White"),
                      .BodyTextColor = QStringLiteral("Black"),
                      .BodyLinkColor = QStringLiteral("Navy"),
                      .BodyVLinkColor = QStringLiteral("Purple"),
                      .BodyALinkColor = QStringLiteral("Red")};
        // Cleared before setCaption(), which builds the title from it.
        CurrentFile.clear();
        setCaption();
        markClean();
        assignShortcuts();
        // The same call is handed to the window behind Form3 as its callback, so it has to work
        // when repeated as well as here at the start.
        Preferences();
    });
}

void TForm1::buildPanels()
{
    const DesignScale scale(font());

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(scale(kSplitterWidth));
    Splitter1->setChildrenCollapsible(false);

    // Being a child of the splitter is not enough to fix its place; the addWidget() calls below
    // settle the order from left to right.
    Panel1 = new QFrame(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // As children cannot be collapsed, the minimum width is where dragging stops: the panel can
    // shrink to one pixel but not vanish.
    Panel1->setMinimumWidth(1);

    // The page with the find bar under it.
    auto *editorPane = new QWidget(Splitter1);
    editorPane->setObjectName(QStringLiteral("EditorPane"));
    auto *paneLayout = new QVBoxLayout(editorPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    RichEdit1 = new Editor(editorPane);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    FindBar1 = new FindBar(RichEdit1, editorPane);
    FindBar1->setObjectName(QStringLiteral("FindBar1"));
    // Hidden explicitly, so that showing the window does not show the bar along with its parent.
    FindBar1->hide();
    // The stretch of 1 gives the editor all the spare height; the find bar, when shown, takes only
    // what it needs.
    paneLayout->addWidget(RichEdit1, 1);
    paneLayout->addWidget(FindBar1);
    RichEdit1->setTabStop(false);  // Tab types a tab in it and never moves the focus into it
    RichEdit1->setTextFont(font());
    RichEdit1->setBackgroundColor(kEditorBackground);
    RichEdit1->setHtmlAssistance(true);
    connect(RichEdit1, &Editor::changed, this, guarded(this, [this] { RichEdit1Change(); }));
    // With word wrap on, the count of the last change is exact once the
    // engine has wrapped the page, which it does after a load in idle time.
    connect(RichEdit1, &Editor::displayLinesChanged, this, guarded(this, [this] {
        // A negative offset means there is no change to count for, and the panel keeps its text.
        if (m_changeOffset >= 0)
            showLineCount(m_changeOffset);
    }));
    buildExplorer();

    // The signal carries a signed number of steps, so the guard sits inside the lambda, where they
    // can be added to the current zoom.
    connect(RichEdit1, &Editor::zoomWheeled, this, [this](int steps) {
        runGuarded(this, [this, steps] { zoomTo(RichEdit1->zoom() + steps); });
    });

    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(editorPane);
    // When the window is resized, the side panel keeps its width and the editor takes up the
    // difference.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The widths go by position, so both widgets must already be in the splitter.
    Splitter1->setSizes(designedPanelWidths(false));
    buildPreview();
    setCentralWidget(Splitter1);
}

// At scale 1 the editor gets 704 - 185 - 3 = 516, so the widths are 185 and 516, or 185, 258 and
// 258 with the preview. Subtracting the half instead of halving twice keeps the odd pixel: 517
// would split into 259 and 258.
QList<int> TForm1::designedPanelWidths(bool withPreview) const
{
    const DesignScale scale(font());
    const int editor = scale(kWindowPlace.width() - kExplorerWidth - kSplitterWidth);
    if (!withPreview)
        return {scale(kExplorerWidth), editor};
    return {scale(kExplorerWidth), editor - editor / 2, editor / 2};
}

// Makes the button without placing it; the two callers below add it to the bar. ToolBar1 must
// exist by now, as it is the parent.
QToolButton *TForm1::makeToolButton(const QString &name, const QString &hint, QSize designSize,
                                    std::function<void()> handler)
{
    const DesignScale scale(font());
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // A click leaves the focus in the page, so that typing goes on there and commands such as Cut
    // act on its selection.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(scale(designSize));
    connect(button, &QToolButton::clicked, this, guarded(this, std::move(handler)));
    return button;
}

QToolButton *TForm1::addPictureButton(const QString &name, const QString &picture, const QString &hint,
                                      std::function<void()> handler)
{
    QToolButton *button = makeToolButton(name, hint, kPictureButtonSize, std::move(handler));
    button->setIcon(Resources::toolPicture(picture));
    button->setIconSize(kPictureSize);
    ToolBar1->addWidget(button);
    return button;
}

QToolButton *TForm1::addTextButton(const QString &name, const QString &text, const QString &hint,
                                   std::function<void()> handler)
{
    QToolButton *button = makeToolButton(name, hint, kTextButtonSize, std::move(handler));
    button->setText(text);
    // Keeps the action that the bar returns, not the button: a widget in a tool bar is shown and
    // hidden through its action.
    m_wizardButtons << ToolBar1->addWidget(button);
    return button;
}

void TForm1::buildToolBar()
{
    const DesignScale scale(font());
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(scale(kToolBarHeight));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    // A plain widget of fixed width, which leaves an empty space between groups where a separator
    // would draw a line. It borrows the local scale, so it must not outlive this function.
    auto gap = [this, &scale] {
        auto *spacer = new QWidget(ToolBar1);
        spacer->setFixedWidth(scale(kButtonGroupGap));
        ToolBar1->addWidget(spacer);
    };

    SpeedButton1 = addPictureButton(QStringLiteral("SpeedButton1"), QStringLiteral("new"), QStringLiteral("New"), [this] { New(); });
    SpeedButton2 = addPictureButton(QStringLiteral("SpeedButton2"), QStringLiteral("open"), QStringLiteral("Open"), [this] { Open(); });
    SpeedButton3 = addPictureButton(QStringLiteral("SpeedButton3"), QStringLiteral("save"), QStringLiteral("Save"), [this] { Save(); });
    // A page just started has nothing to save.
    SpeedButton3->setEnabled(false);
    SpeedButton7 = addPictureButton(QStringLiteral("SpeedButton7"), QStringLiteral("print"), QStringLiteral("Print"), [this] { Print1Click(); });
    gap();
    SpeedButton5 = addPictureButton(QStringLiteral("SpeedButton5"), QStringLiteral("cut"), QStringLiteral("Cut"), [this] { SpeedButton5Click(); });
    SpeedButton4 = addPictureButton(QStringLiteral("SpeedButton4"), QStringLiteral("copy"), QStringLiteral("Copy"), [this] { SpeedButton4Click(); });
    SpeedButton6 = addPictureButton(QStringLiteral("SpeedButton6"), QStringLiteral("paste"), QStringLiteral("Paste"), [this] { SpeedButton6Click(); });
    gap();
    // These three go through addTextButton() and so end up in m_wizardButtons, which lets them be
    // handled as one group apart from the picture buttons.
    SpeedButtonBody = addTextButton(QStringLiteral("SpeedButtonBody"), QStringLiteral("<BODY>"), QStringLiteral("Body settings"), [this] { SpeedButtonBodyClick(); });
    SpeedButtonFont = addTextButton(QStringLiteral("SpeedButtonFont"), QStringLiteral("<FONT>"), QStringLiteral("Font settings"), [this] { Font3Click(); });
    SpeedButtonImg = addTextButton(QStringLiteral("SpeedButtonImg"), QStringLiteral("<IMG>"), QStringLiteral("Image settings"), [this] { SpeedButtonImgClick(); });
}

void TForm1::buildStatusBar()
{
    StatusBar1 = new MainStatusBar(this);
    setStatusBar(StatusBar1);
    // Needs the bar made above; a new document starts as UTF-8.
    setEncoding(m_document->encoding());
    // The caret's place follows every move of it, and every change, which
    // may move what stands before it.
    const auto showPlace = [this] {
        const Editor::Place place = RichEdit1->selStartPlace();
        StatusBar1->showPlace(place.line, place.column);
    };
    // With the bar as context, both connections end when it is destroyed, so the lambda is not
    // called for a bar that is gone.
    connect(RichEdit1, &Editor::selectionMoved, StatusBar1, showPlace);
    connect(RichEdit1, &Editor::changed, StatusBar1, showPlace);
    // Called once by hand, as no signal has filled the label yet.
    showPlace();
}

// Must be called again after each change of CurrentFile, since the title is a copy made at that
// moment.
void TForm1::setCaption()
{
    // A name too long for the screen loses its middle, as in the page's
    // panel, so that the file's own name stays in sight.
    const QString prefix = QStringLiteral("Pennix 1.0 - ");
    const QFontMetrics metrics(font());
    // On a screen 1920 wide with a prefix of 100, the name may take 1820. The window's font does
    // the measuring, so this is an estimate for a title bar drawn in another.
    const int room = screen()->availableGeometry().width() - metrics.horizontalAdvance(prefix);
    // The shortening affects the title alone; CurrentFile keeps the full path for reading and
    // saving.
    const QString name = metrics.horizontalAdvance(CurrentFile) > room
        ? metrics.elidedText(CurrentFile, Qt::ElideMiddle, room)
        : CurrentFile;
    setWindowTitle(prefix + name);
}
