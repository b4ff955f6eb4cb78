#include <settings/RecentPages.h>

#include <settings/IniFile.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSection = u"Recent"_s;

QString keyOf(int index)
{
    return u"File%1"_s.arg(index + 1);
}

} // namespace

QStringList RecentPages::paths() const
{
    const IniFile file(m_settingsFile);
    QStringList paths;
    for (int i = 0; i < kMaximum; ++i) {
        const QString path = file.readString(kSection, keyOf(i), QString());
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
    if (paths.removeAll(path) > 0)
        write(paths);
}

void RecentPages::write(const QStringList &paths) const
{
    const IniFile file(m_settingsFile);
    // Places no longer used are emptied, since the file keeps every key it has.
    for (int i = 0; i < kMaximum; ++i)
        file.writeString(kSection, keyOf(i), paths.value(i));
}
