/*
 * Runs the preview's renders one after another. render() gives the text to the URL scheme handler
 * and loads its address in the page; loadFinished() closes the round and starts the waiting
 * render, if there is one. A mapped render that loads well asks the page for its elements under a
 * new number, and outline() and pick() use the number of the list last given. Mouse and key events
 * reach eventFilter() first, which takes them for pick() or notes them as the user's action. When
 * the render process ends, the loading state is cleared and the waiting render dropped, so the
 * next render() starts at once.
 */
#include "PreviewPane.h"

#include "EngineSetup.h"
#include "PageElements.h"
#include "PageScheme.h"
#include "PreviewPage.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <csignal>

namespace {

// start() finds the last render's scroll script by this name and removes it alone, so the
// PageElements script inserted by the constructor stays.
const QString kScrollScriptName = QStringLiteral("pennix-scroll");

// A position of 0, 840 gives "window.scrollTo(0, 840);".
QString scrollScript(QPointF position)
{
    return QStringLiteral("window.scrollTo(%1, %2);").arg(position.x()).arg(position.y());
}

} // namespace

PreviewPane::PreviewPane(QWidget *parent, Handlers handlers) : LivePreview(parent), m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("PreviewPane"));
    EngineSetup::prepare();
    // A profile of its own that keeps nothing on disk.
    m_profile = new QWebEngineProfile(this);
    m_scheme = new PageScheme(this);
    m_profile->installUrlSchemeHandler(PageScheme::kName, m_scheme);
    m_requestFilter = new PageRequestFilter(this);
    m_profile->setUrlRequestInterceptor(m_requestFilter);

    m_page = new PreviewPage(m_profile, *m_scheme, this);
    EngineSetup::restrict(m_page->settings());
    m_page->setOpener([this](const QUrl &url) {
        if (m_handlers.open)
            m_handlers.open(url);
    });
    m_page->scripts().insert(PageElements::script());

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("PreviewView"));
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setAcceptDrops(false);
    m_view->installEventFilter(this);  // and the widgets the engine puts in it, for the user's input

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The view's drawing surface comes with its first page, and turns the
    // window into an OpenGL one, which makes it again: a window in its first
    // showing then loses its state (maximised). This surface, never shown,
    // makes the window an OpenGL one from its creation. (Without OpenGL,
    // as on the offscreen platform, the engine draws in software.)
    if (const QOpenGLContext *shared = QOpenGLContext::globalShareContext(); shared && shared->isValid()) {
        auto *surface = new QOpenGLWidget(this);
        surface->hide();
    }

    m_watchdog.setInterval(kAnswerTimeoutMs);
    connect(&m_watchdog, &QTimer::timeout, this, &PreviewPane::checkAnswering);
    connect(m_page, &QWebEnginePage::loadFinished, this, &PreviewPane::loadFinished);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) { renderProcessEnded(status); });
}

// Children are deleted in the order they were made, which would take the profile first, so the
// view and the page are deleted by hand.
PreviewPane::~PreviewPane()
{
    // The page goes before its profile.
    delete m_view;
    delete m_page;
}

bool PreviewPane::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The child may still be under construction here, so only QObject's own functions are
        // called on it. Filtering each new widget also brings its later children here.
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        break;
    // A press is the user's action; its release and a key's repeats are
    // the same one. A click with Ctrl held is the program's, and the page
    // never sees it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers().testFlag(Qt::ControlModifier)) {
            // Ctrl with a double click arrives as press, release, double click, release: the first
            // press picks, and the double click is swallowed without a second pick.
            if (!m_pickPressed && event->type() == QEvent::MouseButtonPress)
                pick(static_cast<QWidget *>(watched)->mapTo(m_view, mouse->position()));
            m_pickPressed = true;
            return true;
        }
        // A double click is not noted again, as the press before it already was.
        if (event->type() == QEvent::MouseButtonPress)
            m_page->noteUserAction();
        break;
    }
    case QEvent::MouseMove:
        if (m_pickPressed)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        // Goes by the flag and not by Ctrl, which the user may let go before the button.
        if (m_pickPressed && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pickPressed = false;
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_page->noteUserAction();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// One render waits at most, and a newer one replaces it: if B and then C come while A loads, C
// follows A and B is never shown.
void PreviewPane::render(const QString &text, const QString &pagePath, const QString &siteRoot, bool mapped)
{
    Render next{text, pagePath, siteRoot, mapped};
    if (m_loading)
        m_next = std::move(next);
    else
        start(std::move(next));
}

// Does nothing until a list has been given, and again after the render process ends, as
// m_listGiven is then -1.
void PreviewPane::outline(int element)
{
    if (m_listGiven >= 0)
        m_page->runJavaScript(PageElements::outlineCall(m_listGiven, element), PageElements::kWorld);
}

void PreviewPane::start(Render render)
{
    m_scheme->setPage(render.siteRoot, render.pagePath, render.text);
    // Read before load() replaces the document, which takes its position with it.
    m_scroll = m_page->scrollPosition();

    // The scroll position comes back as soon as the document is parsed, and
    // again once its pictures are in.
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(kScrollScriptName))
        scripts.remove(old);
    QWebEngineScript scroll;
    scroll.setName(kScrollScriptName);
    scroll.setInjectionPoint(QWebEngineScript::DocumentReady);
    scroll.setWorldId(QWebEngineScript::ApplicationWorld);
    scroll.setSourceCode(scrollScript(m_scroll));
    scripts.insert(scroll);

    const QUrl url = m_scheme->pageUrl();
    // Must come before load(): the page accepts a main frame navigation that is not a link only to
    // this address.
    m_page->setPageUrl(url);
    m_mappedText.reset();
    // Moved only now that setPage() has made its own bytes of the text. Kept because the elements
    // must be matched with the text that was rendered, not with later edits.
    if (render.mapped)
        m_mappedText = std::move(render.text);
    m_loading = true;
    m_awaitingAnswer = false;
    m_watchdog.start();
    m_page->load(url);
}

void PreviewPane::loadFinished(bool ok)
{
    if (!m_loading)
        return;  // the page reloading itself, not a render of ours
    m_loading = false;
    m_watchdog.stop();
    if (ok)
        restoreScroll();
    if (ok && m_mappedText)
        listElements(*m_mappedText);
    m_mappedText.reset();
    Q_EMIT rendered(ok);
    if (m_next) {
        Render next = std::move(*m_next);
        m_next.reset();
        start(std::move(next));
    }
}

// The callback holds its own copy of the text, since loadFinished() resets m_mappedText before the
// answer comes.
void PreviewPane::listElements(const QString &text)
{
    const int generation = ++m_listAsked;
    m_page->runJavaScript(PageElements::listCall(generation), PageElements::kWorld,
                          [this, alive = QPointer<PreviewPage>(m_page), generation, text](const QVariant &answer) {
                              // A later list makes this one's places another page's.
                              if (!alive || generation != m_listAsked)
                                  return;
                              m_listGiven = generation;
                              if (m_handlers.loaded)
                                  m_handlers.loaded(PageElements::elementsOf(text, answer));
                          });
}

void PreviewPane::pick(QPointF point)
{
    if (m_listGiven < 0)
        return;
    // The view's point is scaled by the zoom: at zoom 1.5, the point 300, 150 becomes 200, 100.
    const qreal zoom = m_page->zoomFactor();
    m_page->runJavaScript(PageElements::pickCall(m_listGiven, point / zoom), PageElements::kWorld,
                          [this, alive = QPointer<PreviewPage>(m_page), generation = m_listGiven](const QVariant &answer) {
                              bool ok = false;
                              const int element = answer.toInt(&ok);
                              // An element number means something only within its list, so an
                              // answer is dropped if another list was given meanwhile, as is one
                              // that is negative or no number.
                              if (alive && ok && element >= 0 && generation == m_listGiven && m_handlers.picked)
                                  m_handlers.picked(element);
                          });
}

void PreviewPane::restoreScroll()
{
    // A null position is the top, where a new document starts anyway.
    if (!m_scroll.isNull())
        m_page->runJavaScript(scrollScript(m_scroll), QWebEngineScript::ApplicationWorld);
}

// Runs every kAnswerTimeoutMs during a load. One tick asks and the next looks for the answer, so a
// script stuck from the start is ended at the second tick, after about 6 seconds; an answer in
// between makes the next tick ask again.
void PreviewPane::checkAnswering()
{
    if (!m_loading) {
        m_watchdog.stop();
        return;
    }
    if (m_awaitingAnswer) {
        // The page's script holds its render process: end it.
        const qint64 pid = m_page->renderProcessPid();
        // kill() with 0 or a negative number would signal a whole group of processes, so only a
        // positive one is used.
        if (pid > 0) {
            m_stoppedForScript = true;
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        m_watchdog.stop();
        return;
    }
    m_awaitingAnswer = true;
    // The value is of no interest: that an answer comes at all shows the script lets others run.
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                          [this, alive = QPointer<PreviewPage>(m_page)](const QVariant &) {
                              if (alive)
                                  m_awaitingAnswer = false;
                          });
}

void PreviewPane::renderProcessEnded(int status)
{
    Ending ending = Ending::Exited;
    // Tested before the status, which cannot tell the watchdog's own kill from one by another
    // program.
    if (m_stoppedForScript)
        ending = Ending::StoppedAnswering;
    else if (status == QWebEnginePage::KilledTerminationStatus)
        ending = Ending::Killed;
    else if (status != QWebEnginePage::NormalTerminationStatus)
        ending = Ending::Crashed;
    m_stoppedForScript = false;
    // Left set, this would make each later render() wait for a load that never finishes.
    m_loading = false;
    m_awaitingAnswer = false;
    m_watchdog.stop();
    m_next.reset();
    m_mappedText.reset();
    m_listGiven = -1;
    if (m_handlers.ended)
        m_handlers.ended(ending);
}

// The pane is a child of parent, which deletes it; the caller must not keep the pointer beyond
// that.
LivePreview *createLivePreview(QWidget *parent, LivePreview::Handlers handlers)
{
    return new PreviewPane(parent, std::move(handlers));
}
