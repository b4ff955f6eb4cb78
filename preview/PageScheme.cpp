#include "PageScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray PageScheme::kName = QByteArrayLiteral("pennix-preview");

namespace {

const QString kHost = QStringLiteral("local");

// The page shows as a browser would show its file: HTML, unless its name
// says it is a script or a style sheet, which show as text.
QByteArray pageContentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"js" || suffix == u"css")
        return QByteArrayLiteral("text/plain;charset=utf-8");
    return QByteArrayLiteral("text/html;charset=utf-8");
}

} // namespace

void PageScheme::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kName).name() == kName)
        return;
    QWebEngineUrlScheme scheme(kName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                    | QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl PageScheme::urlFor(const QString &path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kName));
    url.setHost(kHost);
    url.setPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return url;
}

QString PageScheme::pathOf(const QUrl &url)
{
    return QDir::toNativeSeparators(url.path(QUrl::FullyDecoded));
}

QUrl PageScheme::desktopUrl(const QUrl &url)
{
    if (url.scheme() != QLatin1String(kName))
        return url;
    QUrl local = QUrl::fromLocalFile(pathOf(url));
    local.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    local.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return local;
}

PageScheme::PageScheme(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

void PageScheme::setPage(const QString &path, const QString &text)
{
    m_pagePath = QFileInfo(path).absoluteFilePath();
    m_pageBytes = text.toUtf8();
}

void PageScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != kHost) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    const QString path = pathOf(url);
    if (path == m_pagePath) {
        auto *buffer = new QBuffer(job);
        buffer->setData(m_pageBytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(pageContentType(path), buffer);
        return;
    }
    // Regular files only: a pipe or a device named in a page would never end.
    if (!QFileInfo(path).isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    job->reply(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8(), file);
}
