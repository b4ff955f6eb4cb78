#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// The preview's own URL scheme: pennix-preview://local/<absolute path>. The
// page being edited is served from the editor's text, everything else from
// the file system, so relative pictures, style sheets and scripts load from
// the page's folder and the page's scripts share one origin with them.
class PageScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static const QByteArray kName;

    // Makes the scheme known to the engine; before the first engine object.
    static void registerScheme();
    static QUrl urlFor(const QString &path);
    static QString pathOf(const QUrl &url);
    // What the desktop is given for a link: a file: URL for one of the
    // scheme's own, any other unchanged.
    static QUrl desktopUrl(const QUrl &url);

    explicit PageScheme(QObject *parent = nullptr);

    // The text served for the page at path.
    void setPage(const QString &path, const QString &text);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_pagePath;
    QByteArray m_pageBytes;
};
