#include <core/RecoveryStore.h>

#include <core/Failure.h>
#include <core/MemoryBudget.h>
#include <core/TextFile.h>
#include <core/Utf8.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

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

using RecoveryFile::Problem;

// An orphan as its bytes describe it, read through once: its header, and
// its text checked for UTF-8 without being held.
RecoveryStore::Entry inspect(const QFileInfo &file)
{
    RecoveryFile::Header header;
    QString detail;
    Utf8::Checker text;
    bool first = true;
    const bool read = TextFile::readPieces(file.filePath(), [&](QByteArrayView piece) {
        if (first) {
            // The header fits in the first piece, or the file is damaged.
            first = false;
            header = RecoveryFile::readHeader(piece);
            if (header.problem != Problem::None)
                return false;
            if (std::optional<QString> tooLarge = MemoryBudget::refusal(file.size() - header.size,
                                                                        MemoryBudget::availableMemory())) {
                header.problem = Problem::TooLarge;
                detail = std::move(*tooLarge);
                return false;
            }
            piece = piece.sliced(header.size);
        }
        return text.add(piece);
    });
    if (!read)
        header.problem = Problem::Unreadable;
    else if (first || (header.problem == Problem::None && !text.isValid()))
        header.problem = Problem::Damaged;
    if (header.problem == Problem::UnknownEncoding)
        detail = header.encodingName;
    return {file.filePath(), header.page, file.lastModified(), file.size(), header.problem,
            RecoveryFile::reason(header.problem, detail)};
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
    // Tried shared, so that two programs starting at once, trying the same
    // dead program's lock, both see it free: only its owner holds it
    // exclusively.
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    if (free)
        ::unlink(path.constData());
    ::close(fd);
    return !free;
}

bool RecoveryStore::write(const RecoveryFile::Content &content)
{
    const QByteArray text = TextCodec::crLfUtf8(content.lines);
    return write(content.page, content.encoding, {text}, content.stamp);
}

bool RecoveryStore::write(const QString &page, TextCodec::Encoding encoding, const QList<QByteArrayView> &text,
                          const FileStamp &stamp)
{
    if (!holdLock())
        return false;
    const QString path = fileFor(page);
    const QByteArray header = RecoveryFile::header(page, encoding, stamp);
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
        const Entry entry = inspect(file);
        // Taken over by another program while the folder was read.
        if (entry.problem == Problem::Unreadable && !QFileInfo::exists(file.filePath()))
            continue;
        entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.written > b.written; });
    return entries;
}

RecoveryFile::Content RecoveryStore::adopt(const Entry &entry)
{
    const QString shown = QDir::toNativeSeparators(entry.path);
    if (entry.problem != Problem::None)
        throw Failure(QStringLiteral("Cannot recover ") + shown + QStringLiteral(": ") + entry.reason);
    if (!holdLock())
        throw Failure(QStringLiteral("Cannot recover ") + shown + QStringLiteral(": cannot write to ")
                      + QDir::toNativeSeparators(m_folder));
    // The rename is the take-over: of two programs only one can move the
    // file, and the text is never in no file at all. A recovery file of this
    // program's under the same name belongs to the page the window gives up.
    const QString path = fileFor(entry.page);
    const QByteArray from = QFile::encodeName(entry.path);
    const QByteArray to = QFile::encodeName(path);
    if (::rename(from.constData(), to.constData()) != 0) {
        if (errno == ENOENT)
            throw Failure(QStringLiteral("This page is being recovered by another Pennix window"));
        throw Failure(QStringLiteral("Cannot open file ") + shown);
    }
    const std::optional<QByteArray> bytes = TextFile::readBytes(path);
    std::optional<RecoveryFile::Content> content = bytes ? RecoveryFile::decode(*bytes) : std::nullopt;
    if (!content || content->page != entry.page) {
        // Changed since it was listed: it goes back, for the next start to report.
        ::rename(to.constData(), from.constData());
        throw Failure(QStringLiteral("Cannot recover ") + shown + QStringLiteral(": ")
                      + RecoveryFile::reason(Problem::Damaged));
    }
    if (!m_current.isEmpty() && m_current != path)
        QFile::remove(m_current);
    m_current = path;
    return std::move(*content);
}

void RecoveryStore::discard(const Entry &entry)
{
    QFile::remove(entry.path);
}
