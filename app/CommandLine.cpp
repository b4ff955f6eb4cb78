#include "CommandLine.h"

#include <core/Failure.h>
#include <core/FileNames.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

CommandLine::CommandLine()
{
    m_parser.setApplicationDescription(QStringLiteral("Pennix, an editor for writing web pages by hand."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument(QStringLiteral("file"),
        QStringLiteral("The page to open. One that does not exist yet opens as an empty page under that name."),
        QStringLiteral("[file]"));
}

void CommandLine::answerWithoutDisplay(int argc, char *argv[])
{
    if (argc < 2)
        return;
    char **const end = std::find(argv + 1, argv + argc, std::string_view("--"));
    const bool asksToPrint = std::any_of(argv + 1, end, [](std::string_view argument) {
        return argument == "-h" || argument == "--help" || argument == "-v" || argument == "--version";
    });
    if (!asksToPrint)
        return;
    const QCoreApplication application(argc, argv);
    CommandLine commandLine;
    // Qt's display options are unknown to a program without a display: they
    // are left unchecked here, as they would be taken out later.
    commandLine.m_parser.parse(QCoreApplication::arguments());
    if (commandLine.m_parser.isSet(QStringLiteral("version")))
        commandLine.m_parser.showVersion();
    commandLine.m_parser.showHelp();
}

void CommandLine::process(const QCoreApplication &application, int argc, char *argv[])
{
    m_parser.process(application);
    m_arguments = {argv + 1, argv + argc};
}

QString CommandLine::page() const
{
    const QStringList pages = m_parser.positionalArguments();
    if (pages.isEmpty())
        return QString();
    // Qt's text of a name that is not UTF-8 names another file: the page
    // would be opened empty, and saved beside the real one.
    for (const QByteArray &argument : m_arguments) {
        if (!FileNames::decoded(argument) && QFile::decodeName(argument) == pages.constFirst()) {
            const QByteArray path = argument.startsWith('/') ? argument
                                                              : QFile::encodeName(QDir::currentPath()) + '/' + argument;
            throw Failure(FileNames::undecodableMessage(FileNames::Use::Open, path));
        }
    }
    return QDir::cleanPath(QFileInfo(pages.constFirst()).absoluteFilePath());
}
