#include <app/Application.h>
#include <app/Unit1.h>
#include <ui/Guard.h>

#include <QApplication>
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

    Application::createWindows();
    Form1->showMaximized();

    // A page named on the command line (Qt's own options are already taken out).
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty())
        runGuarded(Form1, [path = arguments.constFirst()] { Form1->openDocument(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); });

    const int status = QApplication::exec();
    Application::destroyWindows();
    return status;
}
