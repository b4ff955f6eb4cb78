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

    PreviewPane(QWidget *parent, EndingHandler ended);
    ~PreviewPane() override;

    void render(const QString &text, const QString &pagePath, const QString &siteRoot) override;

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
    };

    void start(const Render &render);
    void loadFinished(bool ok);
    void checkAnswering();
    void renderProcessEnded(int status);
    void restoreScroll();

    EndingHandler m_ended;
    QWebEngineProfile *m_profile = nullptr;
    PageScheme *m_scheme = nullptr;
    PageRequestFilter *m_requestFilter = nullptr;
    PreviewPage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    QTimer m_watchdog;
    std::optional<Render> m_next;
    QPointF m_scroll;
    bool m_loading = false;
    bool m_awaitingAnswer = false;
    bool m_stoppedForScript = false;
};

// The pane, as the module makes it.
LivePreview *createLivePreview(QWidget *parent, LivePreview::EndingHandler ended);
