#include "PreviewPage.h"

#include "PageScheme.h"

#include <QWebEngineNewWindowRequest>

PreviewPage::PreviewPage(QWebEngineProfile *profile, const PageScheme &scheme, QObject *parent)
    : QWebEnginePage(profile, parent), m_scheme(scheme)
{
    connect(this, &QWebEnginePage::newWindowRequested, this, &PreviewPage::windowRequested);
}

void PreviewPage::noteUserAction()
{
    m_sinceAction.start();
    m_actionUsed = false;
}

bool PreviewPage::takeUserAction()
{
    if (m_actionUsed || !m_sinceAction.isValid() || m_sinceAction.elapsed() > kUserActionMs)
        return false;
    m_actionUsed = true;
    return true;
}

void PreviewPage::openOnDesktop(const QUrl &url)
{
    if (const QUrl desktop = m_scheme.desktopUrl(url); desktop.isValid() && m_opener)
        m_opener(desktop);
}

bool PreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return PageScheme::mayLoad(url);  // frames inside the page load as the page says, from the site or the web
    const bool samePage = url.adjusted(QUrl::RemoveFragment) == m_pageUrl;
    if (type == NavigationTypeLinkClicked) {
        if (samePage && url.hasFragment())
            return true;  // a jump to a place in the page
        // A script's own navigation counts as a link too: only one that
        // follows the user's click or key opens, and only once.
        if (takeUserAction())
            openOnDesktop(url);
        return false;
    }
    return samePage && type != NavigationTypeFormSubmitted;
}

void PreviewPage::windowRequested(QWebEngineNewWindowRequest &request)
{
    // Not taken up (no openIn()), the request makes no window.
    if (request.isUserInitiated() && takeUserAction())
        openOnDesktop(request.requestedUrl());
}
