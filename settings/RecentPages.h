#pragma once

#include <QString>
#include <QStringList>

// The pages last opened or saved, newest first, at most ten, kept in a
// section of their own in the settings file ("File1" the newest). Nothing is
// cached: every call reads or writes the file.
class RecentPages {
public:
    explicit RecentPages(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

    static constexpr int kMaximum = 10;

    QStringList paths() const;
    // The page goes first; an earlier place of it, and the eleventh page, go.
    void add(const QString &path) const;
    void remove(const QString &path) const;

private:
    void write(const QStringList &paths) const;

    QString m_settingsFile;
};
