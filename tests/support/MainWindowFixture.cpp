/*
 * Puts the settings file in place before building the main window, which as the last public member
 * is destroyed before the scripted answers and the environment.
 */
#include "MainWindowFixture.h"

#include <app/Unit1.h>

#include <QLabel>

MainWindowFixture::MainWindowFixture(const QByteArray &settings, const RecoveryTimings &recoveryTimings)
{
    // Null means no file at all; an empty but non-null array still writes an empty one.
    if (!settings.isNull())
        environment.writeSettings(settings);
    window = std::make_unique<TForm1>(recoveryTimings);
}

// Defined here because deleting the window needs the complete TForm1.
MainWindowFixture::~MainWindowFixture() = default;

const QObject *MainWindowFixture::windowObject() const
{
    return window.get();
}

QString statusPanelText(const QObject *window, int panel)
{
    return controlNamed<QLabel>(window, QStringLiteral("StatusPanel%1").arg(panel))->text();
}
