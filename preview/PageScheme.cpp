#include "PageScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray PageScheme::kName = QByteArrayLiteral("pennix-preview");

namespace {

const QString kHost = QStringLiteral("local");

QUrl siteOrigin()
{
    QUrl origin;
    origin.setScheme(QString::fromLatin1(PageScheme::kName));
    origin.setHost(kHost);
    return origin;
}

// The page shows as a browser would show its file: HTML, unless its name
// says it is a script or a style sheet, which show as text.
QByteArray pageContentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"js" || suffix == u"css")
        return QByteArrayLiteral("text/plain;charset=utf-8");
    return QByteArrayLiteral("text/html;charset=utf-8");
}

// The folder with its links resolved, as the site's paths are.
QString realPath(const QString &file)
{
    const QFileInfo info(file);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

void PageScheme::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kName).name() == kName)
        return;
    // A secure scheme like https, and none of the others: a page of a
    // scheme with LocalScheme or LocalAccessAllowed is given the engine's
    // file: loader, and one with CorsEnabled is answered for every origin
    // that asks.
    QWebEngineUrlScheme scheme(kName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool PageScheme::mayLoad(const QUrl &url)
{
    static const QStringList kSchemes = {QString::fromLatin1(kName), QStringLiteral("https"), QStringLiteral("http"),
                                         QStringLiteral("wss"),      QStringLiteral("ws"),    QStringLiteral("data"),
                                         QStringLiteral("blob"),     QStringLiteral("about")};
    return kSchemes.contains(url.scheme());
}

PageScheme::PageScheme(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

void PageScheme::setPage(const QString &siteRoot, const QString &pagePath, const QString &text)
{
    m_pagePath = realPath(pagePath);
    m_site = siteRoot.isEmpty() ? SiteFolder(QFileInfo(m_pagePath).absolutePath(), false) : SiteFolder(siteRoot, true);
    m_pageBytes = text.toUtf8();
}

QUrl PageScheme::pageUrl() const
{
    QUrl url = siteOrigin();
    url.setPath(m_site.sitePathOf(m_pagePath), QUrl::DecodedMode);
    return url;
}

QUrl PageScheme::desktopUrl(const QUrl &url) const
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(kName)) {
        const QString path = url.host() == kHost ? m_site.locate(url.path(QUrl::FullyEncoded)) : QString();
        if (path.isEmpty())
            return {};
        QUrl local = QUrl::fromLocalFile(path);
        local.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
        local.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
        return local;
    }
    if (scheme == u"https" || scheme == u"http" || scheme == u"mailto" || scheme == u"file")
        return url;
    return {};
}

void PageScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Only the preview's own render (no initiator) and the site's own
    // pages ask: not a frame from elsewhere that the page shows.
    const QUrl url = job->requestUrl();
    const QUrl initiator = job->initiator();
    if (url.host() != kHost || !(initiator.isEmpty() || initiator == siteOrigin())) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    if (m_site.locate(encodedPath) == m_pagePath && !m_pagePath.isEmpty()) {
        auto *buffer = new QBuffer(job);
        buffer->setData(m_pageBytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(pageContentType(m_pagePath), buffer);
        return;
    }
    const QString path = m_site.fileFor(encodedPath);
    auto *file = path.isEmpty() ? nullptr : new QFile(path, job);
    if (!file || !file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8(), file);
}

void PageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!PageScheme::mayLoad(info.requestUrl()))
        info.block(true);
}
