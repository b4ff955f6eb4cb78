/*
 * Finds files whose names on disk do not survive the trip through QString, by reading folders as
 * raw bytes. undecodedOriginal() rebuilds a path one name at a time, looking up damaged names
 * among the folder's entries, and refuseUndecoded() turns a hit into a Failure. undecodableFiles()
 * runs the same folder scan to list such files.
 */
#include <core/FileNames.h>

#include <core/Failure.h>
#include <core/Utf8.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace FileNames {

namespace {

// lstat() does not follow a final link, so a link that leads nowhere still counts as existing.
bool exists(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// Each name in a folder that is not UTF-8, until `take` returns true.
void forEachUndecodable(const QByteArray &folder, const std::function<bool(const QByteArray &name)> &take)
{
    // An empty folder means the root, because undecodedOriginal() starts from an empty path and
    // adds "/" and a name at each step.
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.isEmpty() ? "/" : folder.constData()),
                                                       &::closedir);
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing.get())) {
        const QByteArrayView name(entry->d_name);
        // The next readdir() may overwrite the entry, so `take` gets a copy it can keep.
        if (!name.isValidUtf8() && take(name.toByteArray()))
            return;
    }
}

// The name in a folder that is not UTF-8 and decodes to this text.
std::optional<QByteArray> undecodedEntry(const QByteArray &folder, const QString &text)
{
    std::optional<QByteArray> found;
    forEachUndecodable(folder, [&](const QByteArray &name) {
        // Different names can decode to the same text, since the bytes E8 and E9 both become
        // U+FFFD; the first one listed wins.
        if (QFile::decodeName(name) == text)
            found = name;
        return found.has_value();
    });
    return found;
}

} // namespace

std::optional<QString> decoded(QByteArrayView name)
{
    QString text = QFile::decodeName(name.toByteArray());
    // The byte E9 decodes to U+FFFD, which encodes as EF BF BD, so a name holding it fails this
    // comparison.
    if (QFile::encodeName(text) != name)
        return std::nullopt;
    return text;
}

QString shown(QByteArrayView name)
{
    QString text;
    qsizetype start = 0;  // of the run of UTF-8 not yet appended
    // For "caf\xE9.html" the loop stops at 3, appends "caf" and the escape, and sets `start` to 4;
    // the return adds ".html".
    for (qsizetype at = 0; at < name.size();) {
        if (const int length = Utf8::sequenceLength(name, at); length > 0) {
            at += length;
            continue;
        }
        text += QString::fromUtf8(name.sliced(start, at - start));
        text += QStringLiteral("\\x") + QString::number(static_cast<unsigned char>(name[at]), 16).toUpper();
        start = ++at;
    }
    return text + QString::fromUtf8(name.sliced(start));
}

std::optional<QByteArray> undecodedOriginal(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    const QStringList names = QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath())
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QByteArray original;
    bool traced = false;
    for (const QString &name : names) {
        const QByteArray asText = original + '/' + QFile::encodeName(name);
        // U+FFFD is a legal character in a name, so one that exists as written is kept. A name
        // without it is kept even if nothing is there, since the file may be missing from a folder
        // whose own name is not UTF-8.
        if (exists(asText) || !name.contains(QChar::ReplacementCharacter)) {
            original = asText;
            continue;
        }
        const std::optional<QByteArray> entry = undecodedEntry(original, name);
        if (!entry)
            return std::nullopt;
        original += '/' + *entry;
        traced = true;
    }
    // No name had to be replaced by its raw bytes, so the path in text stands as it is.
    if (!traced)
        return std::nullopt;
    return original;
}

QList<QByteArray> undecodableFiles(const QString &folder)
{
    QList<QByteArray> names;
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    forEachUndecodable(path, [&](const QByteArray &name) {
        struct stat status {};
        if (!name.startsWith('.') && ::stat((path + '/' + name).constData(), &status) == 0 && S_ISREG(status.st_mode))
            names.append(name);
        // Returning false carries the scan on to the folder's last entry.
        return false;
    });
    std::sort(names.begin(), names.end());
    return names;
}

QString undecodableMessage(Use use, QByteArrayView path)
{
    const QString file = QDir::toNativeSeparators(shown(path));
    const QString why = QStringLiteral(": its name is not valid UTF-8, which Pennix cannot keep; rename the file to ");
    if (use == Use::Open)
        return QStringLiteral("Cannot open file ") + file + why + QStringLiteral("open it");
    return QStringLiteral("Cannot create file ") + file + why + QStringLiteral("save over it");
}

void refuseUndecoded(const QString &path, Use use)
{
    // A file that is merely missing passes here without a failure; the caller still has to deal
    // with it.
    if (const std::optional<QByteArray> original = undecodedOriginal(path))
        throw Failure(undecodableMessage(use, *original));
}

} // namespace FileNames
