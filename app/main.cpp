#include <app/Application.h>
#include <app/Unit1.h>
#include <ui/Guard.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <csignal>

int main(int argc, char *argv[])
{
    // A file-size limit makes a save fail with an error like a full disk,
    // instead of killing the program with the unsaved page.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // The lower-case name places the settings in ~/.config/pennix; the title
    // "Pennix" is the error box's caption (a display name would be appended
    // to every window caption on X11).
    QApplication::setApplicationName(QStringLiteral("pennix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pennix"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    // --help and --version print and end the program here; Qt's own options
    // (-platform, -display, ...) are already taken out.
    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(QStringLiteral("Pennix, an editor for writing web pages by hand."));
    commandLine.addHelpOption();
    commandLine.addVersionOption();
    commandLine.addPositionalArgument(QStringLiteral("file"),
        QStringLiteral("The page to open. One that does not exist yet opens as an empty page under that name."),
        QStringLiteral("[file]"));
    commandLine.process(app);

    Application::createWindows();
    Form1->showMaximized();

    if (const QStringList pages = commandLine.positionalArguments(); !pages.isEmpty())
        runGuarded(Form1, [path = pages.constFirst()] { Form1->openFromCommandLine(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); });

    const int status = QApplication::exec();
    Application::destroyWindows();
    return status;
}
