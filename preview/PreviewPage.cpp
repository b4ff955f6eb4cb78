#include "PreviewPage.h"

#include "PageScheme.h"

#include <QDesktopServices>

namespace {

void openOnDesktop(const QUrl &url)
{
    QDesktopServices::openUrl(PageScheme::desktopUrl(url));
}

// Stands in for the new window a link asks for: its first navigation is the
// link, which goes to the desktop; then it goes away.
class NewWindowLink : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        openOnDesktop(url);
        deleteLater();
        return false;
    }
};

} // namespace

PreviewPage::PreviewPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

bool PreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;  // frames inside the page load as the page says
    const bool samePage = url.adjusted(QUrl::RemoveFragment) == m_pageUrl;
    if (type == NavigationTypeLinkClicked) {
        if (samePage && url.hasFragment())
            return true;  // a jump to a place in the page
        if (m_sinceInput.isValid() && m_sinceInput.elapsed() <= kUserActionMs)
            openOnDesktop(url);
        return false;
    }
    return samePage && type != NavigationTypeFormSubmitted;
}

QWebEnginePage *PreviewPage::createWindow(WebWindowType)
{
    return new NewWindowLink(profile(), this);
}
