/*
 * Writes page bytes to files and remembers each file by its page's absolute path. The first write
 * for a page makes a new uniquely named file; later writes truncate and refill it, so the path
 * returned stays the same. The destructor deletes every file recorded.
 */
#include <preview/BrowserCopies.h>

#include <core/Failure.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

[[noreturn]] void cannotCreate(const QString &path)
{
    throw Failure(QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path));
}

} // namespace

BrowserCopies::~BrowserCopies()
{
    for (const QString &copy : std::as_const(m_copies))
        QFile::remove(copy);
}

QString BrowserCopies::write(const QString &pagePath, const QByteArray &bytes)
{
    const QFileInfo page(pagePath);
    const QString key = page.absoluteFilePath();
    if (const auto known = m_copies.constFind(key); known != m_copies.constEnd()) {
        QFile copy(*known);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(bytes) != bytes.size() || !copy.flush())
            cannotCreate(*known);
        return *known;
    }

    // The browser decides by the name how to show the copy: same suffix as
    // the page, HTML for a page without one.
    const QString suffix = page.suffix().isEmpty() ? QStringLiteral("html") : page.suffix();
    // For /site/about.html this gives /site/.about.pennix-XXXXXX.html, where QTemporaryFile
    // replaces the X's to make an unused name.
    const QString pattern =
        page.absoluteDir().filePath(QStringLiteral(".%1.pennix-XXXXXX.%2").arg(page.completeBaseName(), suffix));
    QTemporaryFile copy(pattern);
    // The file must outlive this local object.
    copy.setAutoRemove(false);
    if (!copy.open())
        cannotCreate(pattern);
    const QString path = copy.fileName();
    if (copy.write(bytes) != bytes.size() || !copy.flush()) {
        // It is not in m_copies yet, so the destructor would not remove it.
        copy.remove();
        cannotCreate(path);
    }
    m_copies.insert(key, path);
    return path;
}
