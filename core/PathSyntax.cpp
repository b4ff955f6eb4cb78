/*
 * Works on paths purely as text, by the rules in a PathSyntax, so either system's paths can be
 * handled on the other. relativePath() takes off the drive parts with drivePart(), splits the rest
 * into folder names and compares them from the front.
 */
#include "PathSyntax.h"

#include <QStringList>

PathSyntax PathSyntax::native()
{
#ifdef Q_OS_WIN
    return windows();
#else
    return posix();
#endif
}

namespace {

QStringList folderNames(const QString &pathWithoutDrive, const PathSyntax &syntax)
{
    // Skipping empty parts makes leading, trailing and doubled separators count for nothing.
    return pathWithoutDrive.split(syntax.separator, Qt::SkipEmptyParts);
}

} // namespace

QString PathNames::drivePart(const QString &path, const PathSyntax &syntax)
{
    if (!syntax.hasDriveParts)
        return QString();
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return path.left(2);
    const QString networkStart = QString(2, syntax.separator);
    if (path.startsWith(networkStart)) {
        // \\server\share: up to the separator that follows the share name.
        const qsizetype afterServer = path.indexOf(syntax.separator, networkStart.size());
        // A server without a share is taken whole as the drive part.
        if (afterServer < 0)
            return path;
        const qsizetype afterShare = path.indexOf(syntax.separator, afterServer + 1);
        return afterShare < 0 ? path : path.left(afterShare);
    }
    return QString();
}

QString PathNames::relativePath(const QString &file, const QString &folder, const PathSyntax &syntax)
{
    const QString fileDrive = drivePart(file, syntax);
    const QString folderDrive = drivePart(folder, syntax);
    // No chain of parent steps leads from one drive to another, so the file's path is returned as
    // it is.
    if (fileDrive.compare(folderDrive, syntax.nameCase) != 0)
        return file;

    // The larger of the two keeps the drive out of the name: "C:a.txt" has no separator, which
    // gives 0, but the drive part ends at 2.
    const qsizetype nameStart = qMax(file.lastIndexOf(syntax.separator) + 1, fileDrive.size());
    const QString fileName = file.mid(nameStart);
    const QStringList fileFolders = folderNames(file.mid(fileDrive.size(), nameStart - fileDrive.size()), syntax);
    const QStringList baseFolders = folderNames(folder.mid(folderDrive.size()), syntax);

    // For C:\web\img\a.png and the folder C:\web\css, "web" is common; one step up for "css" and
    // then "img" give ..\img\a.png.
    qsizetype common = 0;
    while (common < fileFolders.size() && common < baseFolders.size()
           && fileFolders.at(common).compare(baseFolders.at(common), syntax.nameCase) == 0)
        ++common;

    QString result;
    for (qsizetype i = common; i < baseFolders.size(); ++i)
        result += QStringLiteral("..") + syntax.separator;
    for (qsizetype i = common; i < fileFolders.size(); ++i)
        result += fileFolders.at(i) + syntax.separator;
    return result + fileName;
}

QString PathNames::joined(const QString &folder, const QString &name, const PathSyntax &syntax)
{
    return folder.endsWith(syntax.separator) ? folder + name : folder + syntax.separator + name;
}
