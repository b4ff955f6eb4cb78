/*
 * Settles which copy of the first-run text to read by testing paths for existence; nothing is
 * opened here.
 */
#include <settings/FirstRunText.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
constexpr QLatin1StringView kFileName{"pennix.txt"};
} // namespace

QString FirstRunText::path()
{
    return pathFor(QCoreApplication::applicationDirPath());
}

QString FirstRunText::pathFor(const QString &programFolder)
{
    if (QFileInfo::exists(kFileName))
        return kFileName;
    // PENNIX_DATA_FROM_PROGRAM is the installed data folder relative to the
    // installed program ("../share/pennix").
    const QString installed = QDir::cleanPath(
        QDir(programFolder).filePath(QStringLiteral(PENNIX_DATA_FROM_PROGRAM "/") + kFileName));
    // With the program in /opt/pennix/bin and "../share/pennix" as the data folder, this is
    // /opt/pennix/share/pennix/pennix.txt.
    if (QFileInfo::exists(installed))
        return installed;
    return kFileName;
}
