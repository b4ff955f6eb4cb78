/*
 * Names the settings file's place: the platform's configuration folder for this program, unless
 * another has been set.
 */
#include <settings/SettingsLocation.h>

#include <QDir>
#include <QStandardPaths>

namespace {
QString &testFolder()
{
    // Returned by reference, so a folder assigned through it stays for later calls; an empty one
    // brings back the standard folder.
    static QString folder;
    return folder;
}
} // namespace

QString SettingsLocation::filePath()
{
    const QString folder = testFolder().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        : testFolder();
    return QDir(folder).filePath(QStringLiteral("pennix.ini"));
}

void SettingsLocation::setFolderForTesting(const QString &folder)
{
    testFolder() = folder;
}
