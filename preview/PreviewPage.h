#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The page in the preview shows the page being edited and nothing else: a
// followed link opens in the desktop's browser, and whatever else would take
// the preview elsewhere (a script, a form, a dropped file) is refused.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT

public:
    PreviewPage(QWebEngineProfile *profile, QObject *parent);

    // The page the preview shows; loads of it are the preview's own renders.
    void setPageUrl(const QUrl &url) { m_pageUrl = url; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // A link meant for a new window (target="_blank") goes to the desktop too.
    QWebEnginePage *createWindow(WebWindowType type) override;
    // The page's own console messages are not the program's to print.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    QUrl m_pageUrl;
};
