/*
 * Points the XDG variables at folders of its own and puts the old values back at the end. Each
 * added entry runs a generated shell script that writes its arguments, one a line, to a record
 * file; started() waits for that file and reads it. Script, record and reader agree on the file
 * through recordName(). The variables belong to the whole process, so two of these objects must be
 * destroyed in reverse order of creation.
 */
#include "ScriptedDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

const QList<QByteArray> kVariables{"XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"};

// Flattens the ID so that the record needs no subfolder: "a/b.desktop" becomes
// "a-b.desktop.words".
QString recordName(const QString &desktopId)
{
    return QString(desktopId).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".words");
}

} // namespace

ScriptedDesktop::ScriptedDesktop()
{
    // The old values are taken before any is changed, as the destructor restores from this copy.
    for (const QByteArray &name : kVariables)
        m_previous.insert(name, qgetenv(name.constData()));
    QDir root(m_root.path());
    for (const QString &folder : {configFolder(), dataHome() + QStringLiteral("/applications"),
                                  dataFolder() + QStringLiteral("/applications"), m_root.filePath(QStringLiteral("bin"))})
        root.mkpath(folder);
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configFolder()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataFolder()));
    // Removed rather than redirected, so the session the tests run in does not show through.
    qunsetenv("XDG_CURRENT_DESKTOP");
}

ScriptedDesktop::~ScriptedDesktop()
{
    for (auto it = m_previous.cbegin(); it != m_previous.cend(); ++it) {
        // qgetenv() gives an empty array for an unset variable and for an empty one, so both end
        // up unset.
        if (it.value().isEmpty())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
}

void ScriptedDesktop::writeFile(const QString &relativePath, const QStringList &lines)
{
    const QString path = m_root.filePath(relativePath);
    // Makes the subfolder that an ID with a "/" needs.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

void ScriptedDesktop::addRecordingEntry(const QString &desktopId, const QString &exec, const QString &moreLines)
{
    const QString record = m_root.filePath(recordName(desktopId));
    const QString program = m_root.filePath(QStringLiteral("bin/") + recordName(desktopId) + QStringLiteral(".sh"));
    // Written under another name and renamed, so a reader never sees half.
    writeFile(QStringLiteral("bin/") + QFileInfo(program).fileName(),
              {QStringLiteral("#!/bin/sh"),
               QStringLiteral("printf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'").arg(record)});
    // writeFile() creates an ordinary file, which could not be started without the execute bit.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The caller's words follow the script's path: exec "%f" gives an Exec line of that path, a
    // space and %f.
    QStringList entry{QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                      QStringLiteral("Name=") + desktopId, QStringLiteral("Exec=") + program + QLatin1Char(' ') + exec};
    if (!moreLines.isEmpty())
        entry << moreLines;
    writeFile(QStringLiteral("data-home/applications/") + desktopId, entry);
}

QStringList ScriptedDesktop::started(const QString &desktopId, int waitMs) const
{
    QFile record(m_root.filePath(recordName(desktopId)));
    const QDeadlineTimer deadline(waitMs);
    // The record appears under this name by a rename, so once it exists it is complete. Reading
    // leaves it there: later calls return at once, with the words of the latest start.
    while (!record.exists() && !deadline.hasExpired())
        QThread::msleep(20);
    if (!record.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the last newline, but also any empty word. A
    // program started without words therefore gives an empty list, just like one not started.
    return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
