#include "Application.h"
#include "Guard.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pennix"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    Application::createWindows();
    Form1->showMaximized();

    // A page named on the command line (Qt's own options are already taken out).
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty())
        runGuarded(Form1, [path = arguments.constFirst()] { Form1->openFromCommandLine(QFileInfo(path).absoluteFilePath()); });

    const int status = QApplication::exec();
    Application::destroyWindows();
    return status;
}
