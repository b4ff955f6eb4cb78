#pragma once

#include <QByteArray>
#include <QCommandLineParser>
#include <QList>
#include <QString>

class QCoreApplication;

// The program's command line: --help, --version and the one page to open.
class CommandLine {
public:
    CommandLine();

    // When the arguments ask for --help or --version, prints it and ends the
    // program before the display is opened, so that both work without one
    // (over ssh, on a text console).
    static void answerWithoutDisplay(int argc, char *argv[]);

    // The running application's arguments, Qt's own options (-platform,
    // -display, ...) already taken out: --help, --help-all, --version and an
    // unknown option print and end the program here. The arguments as the
    // system gave them are kept beside Qt's text of them.
    void process(const QCoreApplication &application, int argc, char *argv[]);
    // The page named, as a clean absolute path; empty when none is. Throws
    // Failure for a name that is not UTF-8, which Pennix could not save
    // under the same name (FileNames), whether or not it exists yet.
    QString page() const;

private:
    QCommandLineParser m_parser;
    QList<QByteArray> m_arguments;
};
