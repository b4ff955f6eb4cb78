/*
 * Changes the list by reading it whole, editing it in memory and writing back every place, so the
 * next write also closes gaps and drops repeats found in the file.
 */
#include <settings/RecentPages.h>

#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>

using namespace SettingsKeys;

QStringList RecentPages::paths() const
{
    const SettingsFile file(m_settingsFile);
    QStringList paths;
    for (int i = 0; i < kMaximum; ++i) {
        const QString path = file.readString(Recent::section, Recent::pageKey(i), QString());
        if (!path.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}

void RecentPages::add(const QString &path) const
{
    QStringList paths = this->paths();
    paths.removeAll(path);
    paths.prepend(path);
    write(paths);
}

void RecentPages::remove(const QString &path) const
{
    QStringList paths = this->paths();
    // A path that is not in the list costs no write.
    if (paths.removeAll(path) > 0)
        write(paths);
}

void RecentPages::write(const QStringList &paths) const
{
    // value(i) is empty past the end: with three paths, File4 to File10 are emptied. An eleventh
    // path is never reached.
    const SettingsFile file(m_settingsFile);
    // Places no longer used are emptied, since the file keeps every key it has.
    for (int i = 0; i < kMaximum; ++i)
        file.writeString(Recent::section, Recent::pageKey(i), paths.value(i));
}
