#pragma once

#include "SiteFolder.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

// The preview's own URL scheme, pennix-preview://local/<path in the site>,
// which serves the page's site as a web server would: the page being edited
// from the editor's text, the other files of its site from the file system,
// so relative and root-relative pictures, style sheets and scripts load as
// they will from the server. Nothing else is served: not a file outside
// the site, not one of its hidden files, not to another origin.
class PageScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static const QByteArray kName;

    // Makes the scheme known to the engine; before the first engine object.
    static void registerScheme();
    // Whether a page in the preview may load from url at all: its own scheme
    // and the web's. Never file:, qrc: or another local scheme.
    static bool mayLoad(const QUrl &url);

    explicit PageScheme(QObject *parent = nullptr);

    // The page at pagePath shows text; siteRoot is the folder its site is
    // served from, empty for a page that gets no files.
    void setPage(const QString &siteRoot, const QString &pagePath, const QString &text);
    QUrl pageUrl() const;
    // What the desktop is given for a link: a file: URL for one of the
    // scheme's own, a web, mail or file address unchanged; nothing (an empty
    // URL) for anything else.
    QUrl desktopUrl(const QUrl &url) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    SiteFolder m_site;
    QString m_pagePath;
    QByteArray m_pageBytes;
};

// Refuses, before it starts, every request of a page for what mayLoad()
// refuses, whichever part of the engine asks.
class PageRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
