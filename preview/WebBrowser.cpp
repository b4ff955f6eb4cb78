/*
 * Finds and starts a program to show a page, by reading the desktop's association files and
 * entries. handlersOf gathers desktop IDs for a type in order of importance, commandOf turns an ID
 * into a command if its entry is usable, and commandFor takes the first such command that is not
 * Pennix. open starts it, or decides what happens when there is none. Nothing is cached: the files
 * are read again on each call.
 */
#include <preview/WebBrowser.h>

#include <core/Failure.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace Qt::StringLiterals;

// The groups of one key-value file (mimeapps.list, mimeinfo.cache, a
// desktop entry): group -> key -> value, values unescaped.
using KeyFile = QHash<QString, QHash<QString, QString>>;

QString unescaped(QStringView value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': text += u' '; break;
        case 'n': text += u'\n'; break;
        case 't': text += u'\t'; break;
        case 'r': text += u'\r'; break;
        default: text += value[i]; break;  // "\\" and "\;" alike
        }
    }
    return text;
}

// A file that is missing or cannot be read gives no groups, so callers can look up values without
// checking first.
KeyFile readKeyFile(const QString &path)
{
    KeyFile groups;
    QFile file(path);
    // Tested before opening, since opening a pipe could wait forever.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    // Small files by nature; a huge one is not a desktop file.
    const QString text = QString::fromUtf8(file.read(1 << 20));
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.sliced(1, line.size() - 2).toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without "=", lines with an empty key, and everything before the first group
        // header.
        if (equals <= 0 || group.isEmpty())
            continue;
        const QString key = line.first(equals).trimmed().toString();
        // A group whose header appears twice is continued, not replaced.
        auto &values = groups[group];
        if (!values.contains(key))  // the first of a repeated key counts
            values.insert(key, unescaped(line.sliced(equals + 1).trimmed()));
    }
    return groups;
}

QStringList listValue(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return items;
}

// Lower case, because the names become file name prefixes: "ubuntu:GNOME" leads to
// "ubuntu-mimeapps.list", then "gnome-mimeapps.list".
QStringList currentDesktops()
{
    QStringList desktops;
    for (const QString &name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << name.toLower();
    return desktops;
}

QStringList applicationFolders()
{
    QStringList folders;
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(u"applications"_s);
    return folders;
}

// The mimeapps.list files from the most to the least important.
QStringList associationFiles()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders += applicationFolders();
    const QStringList desktops = currentDesktops();
    QStringList files;
    for (const QString &folder : std::as_const(folders)) {
        // The folder counts before the desktop: a generic list in an earlier folder outranks a
        // desktop's own list in a later one.
        for (const QString &desktop : desktops)
            files << QDir(folder).filePath(desktop + u"-mimeapps.list"_s);
        files << QDir(folder).filePath(u"mimeapps.list"_s);
    }
    return files;
}

// A desktop file ID names a file in an applications folder, where a "-" in
// the ID may stand for a subfolder ("kde-okular.desktop" in kde/).
QString entryPath(const QString &desktopId)
{
    for (const QString &folder : applicationFolders()) {
        QString relative = desktopId;
        for (;;) {
            const QString path = QDir(folder).filePath(relative);
            if (QFileInfo(path).isFile())
                return path;
            // Dashes become slashes one at a time from the left, each result tried in turn:
            // "a-b-c.desktop", "a/b-c.desktop", "a/b/c.desktop". The next folder starts again from
            // the ID as given.
            const qsizetype dash = relative.indexOf(u'-');
            if (dash < 0)
                break;
            relative[dash] = u'/';
        }
    }
    return {};
}

// Either sign is enough, so an entry with another ID that starts the program pennix is recognised
// too, whatever folder the program is in.
bool isPennix(const QString &desktopId, const QString &program)
{
    return desktopId == u"pennix.desktop"_s || QFileInfo(program).fileName() == u"pennix"_s;
}

// Gives nothing for an ID without a usable entry, so that callers can go on to the next handler.
std::optional<WebBrowser::Command> commandOf(const QString &desktopId, const QUrl &file)
{
    const QString path = entryPath(desktopId);
    if (path.isEmpty())
        return std::nullopt;
    const auto entry = readKeyFile(path).value(u"Desktop Entry"_s);
    // entryPath stops at the first file found, so a hidden entry in an earlier folder also
    // switches off one with the same ID in a later folder. An entry without a Type counts as an
    // application.
    if (entry.value(u"Hidden"_s) == u"true"_s || entry.value(u"Type"_s, u"Application"_s) != u"Application"_s)
        return std::nullopt;
    // TryExec may be a bare name, searched for in PATH, or a path to the program.
    if (const QString tryExec = entry.value(u"TryExec"_s); !tryExec.isEmpty()
        && QStandardPaths::findExecutable(tryExec).isEmpty() && !QFileInfo(tryExec).isExecutable())
        return std::nullopt;
    const auto words = WebBrowser::execWords(entry.value(u"Exec"_s), file);
    if (!words)
        return std::nullopt;
    // execWords never returns an empty list, so there is a first word to take as the program.
    return WebBrowser::Command{desktopId, words->constFirst(), words->mid(1)};
}

} // namespace

namespace WebBrowser {

// Works in two passes, splitting before filling in, so that a space in the file's path cannot
// break a word: "show %f" with "/tmp/my page.htm" gives two words, "show" and "/tmp/my page.htm".
std::optional<QStringList> execWords(const QString &exec, const QUrl &file)
{
    // Words split at unquoted spaces; inside double quotes a backslash
    // keeps the next character.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else
                word += c;
        } else if (c == u'"') {
            // Marks a word as begun even if nothing follows inside the quotes, so that "" gives an
            // empty argument instead of none.
            quoted = inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    // The program itself is never a field code.
    if (words.isEmpty() || QString(words.constFirst()).remove(u"%%"_s).contains(u'%'))
        return std::nullopt;

    QStringList filled;
    bool fileGiven = false;
    for (const QString &raw : std::as_const(words)) {
        QString out;
        bool dropped = false;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A "%" at the end of a word has no code after it and is kept.
            if (raw[i] != u'%' || i + 1 == raw.size()) {
                out += raw[i];
                continue;
            }
            const QChar code = raw[++i];
            if (code == u'%') {
                out += u'%';
            } else if (code == u'u' || code == u'U') {
                out += file.toString(QUrl::FullyEncoded);
                fileGiven = true;
            } else if (code == u'f' || code == u'F') {
                out += file.toLocalFile();
                fileGiven = true;
            } else {
                dropped = true;  // %i, %c, %k and the deprecated codes
            }
        }
        // A word goes only when a dropped code leaves it empty: "%i" vanishes, "--icon=%i" stays
        // as "--icon=", and an argument written as "" is kept.
        if (!(dropped && out.isEmpty()))
            filled << out;
    }
    // An Exec line that begins with "" names no program.
    if (filled.isEmpty() || filled.constFirst().isEmpty())
        return std::nullopt;
    if (!fileGiven)
        filled << file.toString(QUrl::FullyEncoded);
    return filled;
}

// Collects the three sources separately and joins them at the end, so that a default from any list
// comes before every added association, and those before the cache. The IDs are not checked here
// for an existing entry.
QStringList handlersOf(const QString &mimeType)
{
    QStringList defaults;
    QStringList added;
    QStringList removed;
    for (const QString &path : associationFiles()) {
        const KeyFile groups = readKeyFile(path);
        for (const QString &id : listValue(groups.value(u"Default Applications"_s).value(mimeType)))
            defaults << id;
        // An association a more important file removed stays removed.
        for (const QString &id : listValue(groups.value(u"Added Associations"_s).value(mimeType))) {
            if (!removed.contains(id))
                added << id;
        }
        // Added after the file's own associations were read, so a removal affects only less
        // important files and the caches, not what the same file adds.
        removed += listValue(groups.value(u"Removed Associations"_s).value(mimeType));
    }
    QStringList cached;
    for (const QString &folder : applicationFolders()) {
        const KeyFile cache = readKeyFile(QDir(folder).filePath(u"mimeinfo.cache"_s));
        for (const QString &id : listValue(cache.value(u"MIME Cache"_s).value(mimeType))) {
            if (!removed.contains(id))
                cached << id;
        }
    }
    QStringList handlers;
    for (const QString &id : defaults + added + cached) {
        // A repeated ID keeps its first and most important place.
        if (!handlers.contains(id))
            handlers << id;
    }
    return handlers;
}

std::optional<Command> commandFor(const QUrl &file)
{
    // The handlers of one type are all tried before the next type, so an HTML handler is reached
    // only when no web address handler is usable.
    for (const QString &type : {u"x-scheme-handler/https"_s, u"x-scheme-handler/http"_s, u"text/html"_s}) {
        for (const QString &id : handlersOf(type)) {
            const auto command = commandOf(id, file);
            if (command && !isPennix(command->desktopId, command->program))
                return command;
        }
    }
    return std::nullopt;
}

void open(const QUrl &file)
{
    if (const auto command = commandFor(file)) {
        // Started detached, so the browser goes on running when the editor closes.
        if (!QProcess::startDetached(command->program, command->arguments))
            throw Failure(u"Cannot start the web browser "_s + command->program);
        return;
    }
    // The desktop's own opener would hand the page to the editor again.
    for (const QString &id : handlersOf(u"text/html"_s)) {
        // commandFor found nothing, so a usable entry met here is Pennix's own, unless the
        // desktop's files changed in between.
        if (const auto command = commandOf(id, file)) {
            if (isPennix(command->desktopId, command->program))
                throw Failure(u"No web browser is set up to show "_s + QDir::toNativeSeparators(file.toLocalFile()));
            break;
        }
    }
    // Also reached when handlers of HTML files are named but none of them has a usable entry.
    QDesktopServices::openUrl(file);
}

} // namespace WebBrowser
