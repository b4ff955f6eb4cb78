/*
 * Gives a test its own settings, state and working folders under one temporary root, and takes
 * them away again. The constructor changes three things that hold for the whole process:
 * XDG_STATE_HOME, the settings location and the current directory. Code that reads them must
 * therefore run after it, and the destructor puts them back. The file helpers report no errors; a
 * failed write shows only when the test looks for its result.
 */
#include "TestEnvironment.h"

#include <settings/SettingsLocation.h>

#include <QDir>
#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

// The old directory and variable are read here, before the body changes both.
TestEnvironment::TestEnvironment()
    : m_previousDir(QDir::currentPath()), m_previousState(qgetenv("XDG_STATE_HOME"))
{
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("config"));
    // Has to exist before setCurrent() below can enter it.
    root.mkpath(QStringLiteral("work"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder()));
    SettingsLocation::setFolderForTesting(configFolder());
    QDir::setCurrent(workFolder());
}

// The walk visits contents before their folder, since remove() takes only empty folders, and does
// not follow symbolic links, so their targets outside the root stay. It stops at the first entry
// that cannot be removed.
TestEnvironment::~TestEnvironment()
{
    // Leaves the working folder before it is deleted, or the process would be left in a directory
    // that no longer exists.
    QDir::setCurrent(m_previousDir);
    // By the system's own walk: Qt's leaves out names that are not UTF-8,
    // which some tests make, and could not remove their folders.
    ::nftw(QFile::encodeName(m_root.path()).constData(),
           [](const char *path, const struct stat *, int, struct FTW *) { return std::remove(path); }, 16,
           FTW_DEPTH | FTW_PHYS);
    SettingsLocation::setFolderForTesting(QString());
    // Unset and empty look alike in the saved value; both are restored as unset.
    if (m_previousState.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", m_previousState);
}

QString TestEnvironment::settingsFile() const
{
    return SettingsLocation::filePath();
}

QString TestEnvironment::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = QDir(workFolder()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    // The path is returned even when the file could not be written.
    return path;
}

QByteArray TestEnvironment::writeFileNamed(const QByteArray &name, const QByteArray &bytes) const
{
    // Joined as bytes and opened by the system call, so a name that is not valid UTF-8 reaches the
    // disk unchanged.
    const QByteArray path = QFile::encodeName(workFolder()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
        Q_UNUSED(written);
        ::close(fd);
    }
    return path;
}

QByteArray TestEnvironment::readFile(const QString &path) const
{
    QFile file(path);
    // A missing file and an empty one give the same empty result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestEnvironment::writeSettings(const QByteArray &bytes) const
{
    // Makes the folder again in case the test removed it; the bytes then replace any earlier
    // settings.
    QDir().mkpath(configFolder());
    QFile file(settingsFile());
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
