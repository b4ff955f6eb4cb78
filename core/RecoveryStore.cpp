#include <core/RecoveryStore.h>

#include <core/TextFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QLatin1StringView kSuffix(".recovery");
constexpr QLatin1StringView kLockSuffix(".lock");
// Long page names are cut so that the file's name stays within a file
// system's limit of 255 bytes.
constexpr qsizetype kLongestPagePart = 100;

// The session a recovery file belongs to: what stands between the last dot
// before the suffix and the suffix.
QString sessionOf(const QString &fileName)
{
    if (!fileName.endsWith(kSuffix))
        return QString();
    const QString stem = fileName.chopped(kSuffix.size());
    const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : stem.sliced(dot + 1);
}

} // namespace

RecoveryStore::RecoveryStore(QString folder)
    : m_folder(std::move(folder)),
      m_session(QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
                + QString::number(QRandomGenerator::system()->generate(), 16))
{
}

RecoveryStore::~RecoveryStore()
{
    remove();
    if (m_lock >= 0) {
        QFile::remove(lockFile(m_session));
        ::close(m_lock);
    }
}

QString RecoveryStore::defaultFolder()
{
    // Qt 6.4 names no state folder yet: the XDG rule, by hand.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pennix");
}

QString RecoveryStore::fileFor(const QString &page) const
{
    QString name = QFileInfo(page).fileName().left(kLongestPagePart);
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    return m_folder + QLatin1Char('/') + name + QLatin1Char('.') + m_session + kSuffix;
}

QString RecoveryStore::lockFile(const QString &session) const
{
    return m_folder + QLatin1Char('/') + session + kLockSuffix;
}

bool RecoveryStore::holdLock()
{
    if (m_lock >= 0)
        return true;
    // The pages are the user's own: the folder is for the user's eyes only.
    if (!QFileInfo(m_folder).isDir()) {
        QDir().mkpath(QFileInfo(m_folder).absolutePath());
        ::mkdir(QFile::encodeName(m_folder).constData(), 0700);
    }
    const int fd = ::open(QFile::encodeName(lockFile(m_session)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lock = fd;
    return true;
}

bool RecoveryStore::isOwned(const QString &session) const
{
    if (session == m_session)
        return true;
    const QByteArray path = QFile::encodeName(lockFile(session));
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A lock nobody holds is left from a program that ended without removing
    // it; its session never comes back. A lock that cannot be tried at all
    // counts as held: a file is never offered while its program may run.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::unlink(path.constData());
    ::close(fd);
    return !free;
}

bool RecoveryStore::write(const RecoveryFile::Content &content)
{
    const QByteArray text = TextCodec::crLfUtf8(content.lines);
    return write(content.page, content.encoding, {text});
}

bool RecoveryStore::write(const QString &page, TextCodec::Encoding encoding, const QList<QByteArrayView> &text)
{
    if (!holdLock())
        return false;
    const QString path = fileFor(page);
    const QByteArray header = RecoveryFile::header(page, encoding);
    if (!TextFile::replaceAtomically(path, QList<QByteArrayView>{header} + text))
        return false;
    if (!m_current.isEmpty() && m_current != path)
        QFile::remove(m_current);
    m_current = path;
    return true;
}

void RecoveryStore::remove()
{
    if (m_current.isEmpty())
        return;
    QFile::remove(m_current);
    m_current.clear();
}

QList<RecoveryStore::Entry> RecoveryStore::orphans() const
{
    QList<Entry> entries;
    const QDir folder(m_folder);
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const QString session = sessionOf(file.fileName());
        if (session.isEmpty() || isOwned(session))
            continue;
        const std::optional<QByteArray> bytes = TextFile::readBytes(file.filePath());
        const std::optional<RecoveryFile::Content> content = bytes ? RecoveryFile::decode(*bytes) : std::nullopt;
        if (content)
            entries.append({file.filePath(), content->page, file.lastModified(), file.size()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.written > b.written; });
    return entries;
}

std::optional<RecoveryFile::Content> RecoveryStore::adopt(const Entry &entry)
{
    const std::optional<QByteArray> bytes = TextFile::readBytes(entry.path);
    std::optional<RecoveryFile::Content> content = bytes ? RecoveryFile::decode(*bytes) : std::nullopt;
    if (!content || !holdLock())
        return std::nullopt;
    // A rename, so the text is never in no file at all.
    const QString path = fileFor(content->page);
    if (::rename(QFile::encodeName(entry.path).constData(), QFile::encodeName(path).constData()) != 0)
        return std::nullopt;
    if (!m_current.isEmpty() && m_current != path)
        QFile::remove(m_current);
    m_current = path;
    return content;
}

void RecoveryStore::discard(const Entry &entry)
{
    QFile::remove(entry.path);
}
