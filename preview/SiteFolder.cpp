#include "SiteFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The part of path below folder, "" for the folder itself; a null string
// when path lies outside it.
QString below(const QString &path, const QString &folder)
{
    if (path == folder)
        return QStringLiteral("");
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

bool hasHiddenName(const QString &relativePath)
{
    const QStringList names = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(names.cbegin(), names.cend(), [](const QString &name) { return name.startsWith(QLatin1Char('.')); });
}

} // namespace

SiteFolder::SiteFolder(const QString &root, bool servesFiles)
    : m_root(QDir::cleanPath(QDir(root).absolutePath())), m_servesFiles(servesFiles)
{
}

QString SiteFolder::sitePathOf(const QString &file) const
{
    const QString inside = below(QDir::cleanPath(QFileInfo(file).absoluteFilePath()), m_root);
    return inside.isNull() ? QString() : QLatin1Char('/') + inside;
}

QString SiteFolder::locate(const QString &encodedSitePath) const
{
    if (m_root.isEmpty())
        return {};
    // Every escape decoded, "%2f" and "%2e" too: the file system knows no
    // escapes, so a name may not hide a step in one.
    const QString decoded = QUrl::fromPercentEncoding(encodedSitePath.toUtf8());
    if (decoded.contains(QChar(0)))
        return {};
    const QString path = QDir::cleanPath(m_root + QLatin1Char('/') + decoded);
    return below(path, m_root).isNull() ? QString() : path;
}

QString SiteFolder::fileFor(const QString &encodedSitePath) const
{
    if (!m_servesFiles)
        return {};
    const QString path = locate(encodedSitePath);
    if (path.isEmpty() || hasHiddenName(below(path, m_root)))
        return {};
    const QString realRoot = QFileInfo(m_root).canonicalFilePath();
    const QFileInfo real(QFileInfo(path).canonicalFilePath());
    const QString inside = realRoot.isEmpty() ? QString() : below(real.filePath(), realRoot);
    // Regular files only: a pipe or a device named in a page would never end.
    if (inside.isNull() || hasHiddenName(inside) || !real.isFile())
        return {};
    return real.filePath();
}
