#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh settings folder and working directory for one test case; both are
// removed and the previous working directory restored when it goes.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString configFolder() const { return m_root.filePath(QStringLiteral("config")); }
    QString workFolder() const { return m_root.filePath(QStringLiteral("work")); }
    QString settingsFile() const;
    // A file in the working folder, written with the given bytes.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &path) const;
    // The settings file, with its folder, holding exactly these bytes.
    void writeSettings(const QByteArray &bytes) const;

private:
    QTemporaryDir m_root;
    QString m_previousDir;
};
