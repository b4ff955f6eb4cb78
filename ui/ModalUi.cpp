/*
 * Keeps the one pointer that decides which modal interface callers get, and words the changed-file
 * question.
 */
#include <ui/ModalUi.h>

#include <ui/QtModalUi.h>

#include <QDir>

namespace {
ModalUi *installed = nullptr;
}

ModalUi &modalUi()
{
    // Built on the first call, even when a replacement is installed.
    static QtModalUi real;
    return installed ? *installed : real;
}

void setModalUi(ModalUi *ui)
{
    installed = ui;
}

QString changedFileQuestion(const QString &path, ChangedFileAction action)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(" has been changed by another program. ")
        + (action == ChangedFileAction::Overwrite ? QStringLiteral("Overwrite it?") : QStringLiteral("Reload it?"));
}
