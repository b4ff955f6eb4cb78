#include "EngineSetup.h"

#include "PageScheme.h"

#include <QWebEngineSettings>
#include <QtGlobal>

#include <unistd.h>

void EngineSetup::applySandboxRule(uid_t effectiveUser)
{
    if (effectiveUser == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void EngineSetup::prepare()
{
    static const bool prepared = [] {
        applySandboxRule(geteuid());
        PageScheme::registerScheme();
        return true;
    }();
    Q_UNUSED(prepared);
}

void EngineSetup::restrict(QWebEngineSettings *settings)
{
    // The page's scheme is no local one, so these two apply to no page of
    // the preview; they are kept off should that ever change.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // A window only for the user's click (the engine's popup blocker).
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // A render never takes the keyboard from the editor.
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // A mail or other address outside the engine is asked of the page's
    // navigation handler, and then only for the user's click.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
}
