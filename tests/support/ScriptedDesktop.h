#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A desktop of the test's own while it lives: its configuration and data
// folders (XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS) in a temporary
// folder, at first with no program for any file. Programs added to it
// record the words they were started with.
class ScriptedDesktop {
public:
    ScriptedDesktop();
    ~ScriptedDesktop();
    ScriptedDesktop(const ScriptedDesktop &) = delete;
    ScriptedDesktop &operator=(const ScriptedDesktop &) = delete;

    QString configFolder() const { return m_root.filePath(QStringLiteral("etc-xdg")); }
    QString dataHome() const { return m_root.filePath(QStringLiteral("data-home")); }
    QString dataFolder() const { return m_root.filePath(QStringLiteral("data")); }

    // A desktop entry under dataHome()/applications (an ID with a "/" goes
    // to a subfolder) whose program records its words; exec is the rest of
    // its Exec line, after the program. More lines go into the entry as given.
    void addRecordingEntry(const QString &desktopId, const QString &exec, const QString &moreLines = QString());
    // A file of the desktop, relative to the temporary folder, with these lines.
    void writeFile(const QString &relativePath, const QStringList &lines);
    // The words the entry's program was started with; waits up to waitMs
    // for them, and gives nothing when it was not started.
    QStringList started(const QString &desktopId, int waitMs = 5000) const;

private:
    QTemporaryDir m_root;
    QHash<QByteArray, QByteArray> m_previous;
};
