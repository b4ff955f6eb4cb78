#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh settings folder, state folder (XDG_STATE_HOME, where recovery files
// go) and working directory for one test case; all are removed and the
// previous working directory and state folder restored when it goes.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString configFolder() const { return m_root.filePath(QStringLiteral("config")); }
    QString workFolder() const { return m_root.filePath(QStringLiteral("work")); }
    QString stateFolder() const { return m_root.filePath(QStringLiteral("state")); }
    QString settingsFile() const;
    // A file in the working folder, written with the given bytes.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    // The same for a name given as the bytes the system keeps (one that is
    // not UTF-8, say), relative to the working folder; gives its path's bytes.
    QByteArray writeFileNamed(const QByteArray &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &path) const;
    // The settings file, with its folder, holding exactly these bytes.
    void writeSettings(const QByteArray &bytes) const;

private:
    QTemporaryDir m_root;
    QString m_previousDir;
    QByteArray m_previousState;
};
