#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The desktop's web browser, found the way the desktop finds the program
// for a kind of file or address (its mimeapps.list files and desktop
// entries): the handler of web addresses, so that a page goes to a browser
// even where the handler of HTML files is an editor, Pennix itself included.
namespace WebBrowser {

// A program and its arguments, from a desktop entry's Exec line.
struct Command {
    QString desktopId;  // "firefox-esr.desktop"
    QString program;
    QStringList arguments;
    bool operator==(const Command &) const = default;
};

// The Exec line of a desktop entry split into words and its field codes
// filled in for one file: %u and %U give its address, %f and %F its path,
// %% a percent sign; %i, %c, %k and the deprecated codes give nothing. A
// line with no file code gets the address as its last word. Nothing for a
// line that is empty or badly quoted.
std::optional<QStringList> execWords(const QString &exec, const QUrl &file);

// The desktop entries that open the given type ("x-scheme-handler/https",
// "text/html"), the chosen default first: from the mimeapps.list files of
// the configuration and data folders, the desktop's own before the generic
// ones, then the data folders' mimeinfo.cache.
QStringList handlersOf(const QString &mimeType);

// The command that shows the file in a browser: the first handler of web
// addresses with a usable entry, else the first handler of HTML files that
// is not Pennix. Nothing when there is neither.
std::optional<Command> commandFor(const QUrl &file);

// Shows the file in the desktop's browser; when the desktop names no handler
// for either, the desktop's own opener decides. Throws Failure when the
// handler of HTML files is Pennix and there is no browser, or when the
// browser cannot be started.
void open(const QUrl &file);

} // namespace WebBrowser
