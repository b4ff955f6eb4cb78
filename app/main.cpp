#include "CommandLine.h"

#include <app/Application.h>
#include <app/Unit1.h>
#include <ui/Guard.h>

#include <QApplication>
#include <QThreadPool>
#include <QTimer>

#include <csignal>

int main(int argc, char *argv[])
{
    // A file-size limit makes a save fail with an error like a full disk,
    // instead of killing the program with the unsaved page.
    std::signal(SIGXFSZ, SIG_IGN);
    // The lower-case name places the settings in ~/.config/pennix; the title
    // "Pennix" is the error box's caption (a display name would be appended
    // to every window caption on X11).
    QApplication::setApplicationName(QStringLiteral("pennix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pennix"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    // Qt's painting hands a fill of more than 96 spans (a scroll bar's
    // gradient, a tall line) to the global thread pool and waits for it. The
    // window's first paint started eight threads that way and spent more time
    // waking them than filling; one worker does those fills in turn.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    CommandLine::answerWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    CommandLine commandLine;
    commandLine.process(app, argc, argv);

    Application::createWindows();
    Form1->showMaximized();

    runGuarded(Form1, [&commandLine] {
        if (const QString page = commandLine.page(); !page.isEmpty())
            Form1->openFromCommandLine(page);
    });
    // Once the window is on the screen.
    QTimer::singleShot(0, Form1, [] { runGuarded(Form1, [] { Form1->offerRecovery(); }); });

    const int status = QApplication::exec();
    Application::destroyWindows();
    return status;
}
