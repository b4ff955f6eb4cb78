#include "CommandLine.h"

#include <QCoreApplication>
#include <QDir>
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

void CommandLine::process(const QCoreApplication &application)
{
    m_parser.process(application);
}

QString CommandLine::page() const
{
    const QStringList pages = m_parser.positionalArguments();
    return pages.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(pages.constFirst()).absoluteFilePath());
}
