/*
 * Chooses a page's site folder by real paths: forPage resolves the page's folder, the working
 * directory and the home folder first, then tests which holds which.
 */
#include <preview/SiteRoot.h>

#include <QDir>
#include <QFileInfo>

namespace {

// The folder with its links resolved; as written when it does not exist.
QString realFolder(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

bool isWithin(const QString &path, const QString &folder)
{
    // The "/" is added so that "/srv/site2" does not count as inside "/srv/site".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

QString SiteRoot::forPage(const QString &pagePath, const QString &workingDirectory, const QString &homeFolder)
{
    const QString pageFolder = realFolder(QFileInfo(pagePath).absolutePath());
    const QString working = realFolder(workingDirectory);
    const QString home = realFolder(homeFolder);
    if (isWithin(pageFolder, working) && !isWithin(home, working))
        return working;
    // Also reached when the working directory holds the home folder: with "/home/u" as both, a
    // page in "/home/u/site" gets "/home/u/site".
    if (!isWithin(home, pageFolder))
        return pageFolder;
    return {};
}
