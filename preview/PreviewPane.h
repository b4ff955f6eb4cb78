#pragma once

#include <preview/LivePreview.h>

#include <QPointF>
#include <QTimer>

#include <optional>

class PageRequestFilter;
class PageScheme;
class PreviewPage;
class QWebEngineProfile;
class QWebEngineView;

// The engine's side of the preview: a browser view that renders the page's
// text as its own file would render on its site's server, one render at a
// time, keeping the scroll position. The page is untrusted, as one from the
// web: it reads nothing outside its site and opens nothing without the
// user. The page runs in a render process of its own; one whose
// script stops answering is ended, so the next render can start afresh.
class PreviewPane : public LivePreview {
    Q_OBJECT

public:
    // How long a loading page may leave a question unanswered before its
    // script counts as stuck (it is asked again each time this passes).
    static constexpr int kAnswerTimeoutMs = 3000;

    PreviewPane(QWidget *parent, Handlers handlers);
    ~PreviewPane() override;

    void render(const QString &text, const QString &pagePath, const QString &siteRoot, bool mapped) override;
    void outline(int element) override;

    QWebEngineView *view() const { return m_view; }
    PreviewPage *page() const { return m_page; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // A render finished loading (ok false when it was cut short).
    void rendered(bool ok);

private:
    struct Render {
        QString text;
        QString pagePath;
        QString siteRoot;
        bool mapped = false;
    };

    void start(Render render);
    void loadFinished(bool ok);
    void listElements(const QString &text);
    // A click with Ctrl held, at a point of the view.
    void pick(QPointF point);
    void checkAnswering();
    void renderProcessEnded(int status);
    void restoreScroll();

    Handlers m_handlers;
    QWebEngineProfile *m_profile = nullptr;
    PageScheme *m_scheme = nullptr;
    PageRequestFilter *m_requestFilter = nullptr;
    PreviewPage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    QTimer m_watchdog;
    std::optional<Render> m_next;
    // The text of the render loading, when its elements are to be given.
    std::optional<QString> m_mappedText;
    QPointF m_scroll;
    bool m_loading = false;
    bool m_awaitingAnswer = false;
    bool m_stoppedForScript = false;
    // The elements asked for last, and those last given.
    int m_listAsked = 0;
    int m_listGiven = -1;
    // The press of a click with Ctrl held was the program's: so are its
    // moves and its release.
    bool m_pickPressed = false;
};

// The pane, as the module makes it.
LivePreview *createLivePreview(QWidget *parent, LivePreview::Handlers handlers);
