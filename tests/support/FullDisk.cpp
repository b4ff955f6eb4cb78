/*
 * Makes writes fail for want of room, either on a mounted tmpfs or, where the mount was not asked
 * for or failed, under a process-wide file-size limit. The constructor settles which; fill()
 * starts the shortage, release() lifts only the limit, and the destructor undoes both.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/mount.h>
#include <unistd.h>

FullDisk::FullDisk(Kind kind)
{
    const QByteArray path = QFile::encodeName(m_folder.path());
    m_mounted = kind == Kind::FileSystemWherePossible
        && ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k") == 0;
}

FullDisk::~FullDisk()
{
    release();
    // Runs before m_folder is destroyed, so the mount is off the folder when QTemporaryDir removes
    // it.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

QString FullDisk::filePath(const QString &name) const
{
    return QDir(m_folder.path()).filePath(name);
}

void FullDisk::fill()
{
    if (m_mounted) {
        QFile filler(filePath(QStringLiteral(".filler")));
        if (filler.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'f');
            // flush() forces each block out of QFile's buffer, so a full disk ends the loop.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        return;
    }
    // With the default action, a write past the limit would end the process instead of failing.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previousLimit);
    rlimit limited = m_previousLimit;
    // Only the soft limit drops, so release() may raise it again without privileges.
    limited.rlim_cur = 50;
    m_limited = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

void FullDisk::release()
{
    if (!m_limited)
        return;
    setrlimit(RLIMIT_FSIZE, &m_previousLimit);
    std::signal(SIGXFSZ, m_previousHandler);
    m_limited = false;
}
