#pragma once

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>

// The page in the preview shows the page being edited and nothing else: a
// link the user follows opens in the desktop's browser, and whatever else
// would take the preview elsewhere (a script on its own, a form, a dropped
// file) is refused.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT

public:
    PreviewPage(QWebEngineProfile *profile, QObject *parent);

    // The page the preview shows; loads of it are the preview's own renders.
    void setPageUrl(const QUrl &url) { m_pageUrl = url; }
    // The user clicked or typed in the preview. A link followed within a
    // moment of that is the user's; one a script follows on its own (a
    // redirect as the page loads) would open the browser at every render.
    void noteUserInput() { m_sinceInput.start(); }
    static constexpr int kUserActionMs = 2000;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // A link meant for a new window (target="_blank") goes to the desktop too.
    QWebEnginePage *createWindow(WebWindowType type) override;
    // The page's own console messages are not the program's to print.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    QUrl m_pageUrl;
    QElapsedTimer m_sinceInput;
};
