#pragma once

#include <QChar>
#include <QString>

// How a file system spells its paths: the separator between names, whether
// a path may begin with a drive part ("C:", "\\server\share"), and whether
// names that differ only in letter case are the same.
struct PathSyntax {
    QChar separator;
    bool hasDriveParts = false;
    Qt::CaseSensitivity nameCase = Qt::CaseSensitive;

    static PathSyntax windows() { return {QLatin1Char('\\'), true, Qt::CaseInsensitive}; }
    static PathSyntax posix() { return {QLatin1Char('/'), false, Qt::CaseSensitive}; }
    // The syntax of the system the program runs on.
    static PathSyntax native();
};

namespace PathNames {

// The drive part of a path: "C:" of "C:\web", "\\server\share" of
// "\\server\share\web"; empty when the path has none.
QString drivePart(const QString &path, const PathSyntax &syntax);

// The path of a file relative to a folder, in the folder's own syntax: a
// parent step ("..") for each name of the folder beyond those the two have in
// common, then the file's own folders beyond them and its name. A file on
// another drive keeps its full path.
QString relativePath(const QString &file, const QString &folder, const PathSyntax &syntax);

// A folder and a name joined by one separator: none is added when the
// folder already ends in one (a root: "C:\\", "/").
QString joined(const QString &folder, const QString &name, const PathSyntax &syntax);

} // namespace PathNames
