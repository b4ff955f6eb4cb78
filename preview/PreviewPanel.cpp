#include <preview/PreviewPanel.h>

#include <preview/EngineModule.h>
#include <preview/SiteRoot.h>
#include <preview/WebBrowser.h>
#include <ui/Guard.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kLargePageNote =
    QStringLiteral("This page is too large to follow as you type: the preview shows it as saved and on F5.");

QString endingNote(LivePreview::Ending ending)
{
    switch (ending) {
    case LivePreview::Ending::Crashed:
        return QStringLiteral("The page's render process crashed.");
    case LivePreview::Ending::Killed:
        return QStringLiteral("The page's render process was killed.");
    case LivePreview::Ending::StoppedAnswering:
        return QStringLiteral("The page's script stopped answering, so its render process was ended.");
    case LivePreview::Ending::Exited:
        break;
    }
    return QStringLiteral("The page's render process ended.");
}

} // namespace

PreviewPanel::PreviewPanel(Page page, QWidget *parent, EngineFactory engine)
    : QWidget(parent), m_page(std::move(page)), m_engine(engine ? std::move(engine) : EngineFactory(&EngineModule::factory)),
      m_follower({[this] { return m_page.text(); }, [this] { return m_page.caret ? m_page.caret() : 0; }}, kPauseMs)
{
    m_noteBar = new QFrame(this);
    m_noteBar->setObjectName(QStringLiteral("PreviewNoteBar"));
    m_noteBar->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    m_noteBar->setAutoFillBackground(true);
    m_noteBar->setBackgroundRole(QPalette::ToolTipBase);
    m_note = new QLabel(m_noteBar);
    m_note->setObjectName(QStringLiteral("PreviewNote"));
    m_note->setWordWrap(true);
    m_note->setForegroundRole(QPalette::ToolTipText);
    m_reload = new QPushButton(QStringLiteral("Reload"), m_noteBar);
    m_reload->setObjectName(QStringLiteral("PreviewReload"));
    m_reload->setFocusPolicy(Qt::NoFocus);
    auto *noteLayout = new QHBoxLayout(m_noteBar);
    noteLayout->setContentsMargins(4, 2, 4, 2);
    noteLayout->addWidget(m_note, 1);
    noteLayout->addWidget(m_reload);
    m_noteBar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_noteBar);

    // F5 acts while the pane is shown, wherever the focus is in the window.
    auto *refreshAction = new QAction(QStringLiteral("Refresh Preview"), this);
    refreshAction->setObjectName(QStringLiteral("PreviewRefresh"));
    refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    refreshAction->setShortcutContext(Qt::WindowShortcut);
    addAction(refreshAction);

    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);

    connect(&m_pause, &QTimer::timeout, this, guarded(this, [this] { render(); }));
    connect(refreshAction, &QAction::triggered, this, guarded(this, [this] { refresh(); }));
    connect(m_reload, &QPushButton::clicked, this, guarded(this, [this] { refresh(); }));
}

PreviewPanel::~PreviewPanel() = default;

void PreviewPanel::pageEdited()
{
    m_follower.textEdited();
    if (!m_preview || !isVisible()) {
        m_stale = true;
        return;
    }
    if (pagePath() != m_renderedPath) {
        render();  // another page: no reason to wait
        return;
    }
    if (isLarge()) {
        m_pause.stop();
        m_stale = true;
        m_follower.forget();
        showNote(kLargePageNote, false);
        return;
    }
    m_pause.start();
}

void PreviewPanel::pageSaved()
{
    render();
}

void PreviewPanel::refresh()
{
    render();
}

void PreviewPanel::workingDirectoryChanged()
{
    if (!m_preview || !isVisible())
        m_stale = true;
    else if (pagePath() != m_renderedPath || siteRoot() != m_renderedRoot)
        render();
}

void PreviewPanel::picked(int element)
{
    if (const auto name = m_follower.tagNameOf(element))
        Q_EMIT elementChosen(name->start, name->length);
}

void PreviewPanel::openOnDesktop(const QUrl &url)
{
    // A file of the site goes to the web browser, never to the program
    // for HTML files, which may be this one.
    if (url.isLocalFile())
        WebBrowser::open(url);
    else
        QDesktopServices::openUrl(url);
}

QString PreviewPanel::noteText() const
{
    return m_noteBar->isHidden() ? QString() : m_note->text();
}

bool PreviewPanel::event(QEvent *event)
{
    // The engine makes its window an OpenGL one. Made when the panel is
    // shown, before its window is (at start-up), the window is created so
    // from the first; later the window is made again, which keeps its state
    // once it is on the screen but loses it (maximised) while it is first
    // being shown.
    // (Qt sends this after the show event.)
    if (event->type() == QEvent::ShowToParent && !m_preview) {
        runGuarded(this, [this] {
            createEngine();
            if (isVisible())
                render();
        });
    }
    return QWidget::event(event);
}

void PreviewPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        runGuarded(this, [this] { render(); });
}

void PreviewPanel::createEngine()
{
    const LivePreviewFactory factory = m_engine();
    LivePreview::Handlers handlers;
    handlers.ended = [this](LivePreview::Ending ending) { renderProcessEnded(ending); };
    handlers.open = [this](const QUrl &url) { runGuarded(this, [&] { openOnDesktop(url); }); };
    handlers.loaded = [this](const LivePreview::Elements &elements) { m_follower.shown(elements); };
    handlers.picked = [this](int element) { picked(element); };
    m_preview = factory(this, std::move(handlers));
    m_follower.setPreview(m_preview);
    layout()->addWidget(m_preview);
}

void PreviewPanel::render()
{
    m_pause.stop();
    if (!m_preview || !isVisible()) {
        m_stale = true;
        return;
    }
    const QString path = pagePath();
    const QString root = siteRoot();
    // The elements of a large page are not followed: they would be out
    // of date until the next save.
    const bool mapped = !isLarge();
    if (!mapped)
        m_follower.forget();
    m_preview->render(m_page.text(), path, root, mapped);
    m_renderedPath = path;
    m_renderedRoot = root;
    m_stale = false;
    if (isLarge())
        showNote(kLargePageNote, false);
    else
        hideNote();
}

bool PreviewPanel::isLarge() const
{
    return m_page.length() >= kLargePageLength;
}

QString PreviewPanel::pagePath() const
{
    const QString file = m_page.filePath();
    // An untitled page stands in the working directory.
    return file.isEmpty() ? QDir(m_page.workingDirectory()).filePath(QStringLiteral("Untitled")) : file;
}

QString PreviewPanel::siteRoot() const
{
    return SiteRoot::forPage(pagePath(), m_page.workingDirectory(), QDir::homePath());
}

void PreviewPanel::renderProcessEnded(LivePreview::Ending ending)
{
    m_stale = true;
    m_follower.forget();
    showNote(endingNote(ending), true);
}

void PreviewPanel::showNote(const QString &text, bool offerReload)
{
    m_note->setText(text);
    m_reload->setVisible(offerReload);
    m_noteBar->show();
}

void PreviewPanel::hideNote()
{
    m_noteBar->hide();
}
