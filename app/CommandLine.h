#pragma once

#include <QCommandLineParser>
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
    // unknown option print and end the program here.
    void process(const QCoreApplication &application);
    // The page named, as a clean absolute path; empty when none is.
    QString page() const;

private:
    QCommandLineParser m_parser;
};
