#pragma once

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class PageScheme;
class QWebEngineNewWindowRequest;

// The page in the preview shows the page being edited and nothing else, and
// opens nothing by itself. A link the user follows, or a window the user's
// click or key asks for, opens in the desktop's browser: one address for
// each click or key, within a moment of it. What a script asks on its own
// (a window, a click of its own, a timer, a redirect) and whatever else
// would take the preview elsewhere (a form, a dropped file) is refused, and
// its frames may load only from the site and the web.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT

public:
    // How long after the user's click or key the page may still open what
    // it asks for.
    static constexpr int kUserActionMs = 2000;

    PreviewPage(QWebEngineProfile *profile, const PageScheme &scheme, QObject *parent);

    // The page the preview shows; loads of it are the preview's own renders.
    void setPageUrl(const QUrl &url) { m_pageUrl = url; }
    // The user pressed a mouse button or a key in the preview.
    void noteUserAction();
    // What opens an address on the desktop, for the user's link or window.
    void setOpener(std::function<void(const QUrl &)> opener) { m_opener = std::move(opener); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // No window is made: a window asked for is answered in newWindowRequested.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    // The page's own console messages are not the program's to print.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    void windowRequested(QWebEngineNewWindowRequest &request);
    // Whether the user's last click or key is recent and has opened nothing yet; it then has.
    bool takeUserAction();
    void openOnDesktop(const QUrl &url);

    const PageScheme &m_scheme;
    std::function<void(const QUrl &)> m_opener;
    QUrl m_pageUrl;
    QElapsedTimer m_sinceAction;
    bool m_actionUsed = true;
};
