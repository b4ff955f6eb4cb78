#pragma once

#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

#include <app/RecoverySchedule.h>

#include <QAction>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class TForm1;

// The control of that object name inside a window. A name that matches
// nothing ends the test program at once, so a misspelt name in a test table
// can never pass unnoticed.
template <typename Control = QAction>
Control *controlNamed(const QObject *window, const QString &name)
{
    auto *control = window->findChild<Control *>(name);
    if (!control)
        qFatal("no control named %s", qPrintable(name));
    return control;
}

// The text of a status panel of the main window (0 to 2, left to right).
QString statusPanelText(const QObject *window, int panel);

// A settings file that says the first-run text was already shown.
inline QByteArray firstRunShownSettings()
{
    return QByteArrayLiteral("[Desktop]\r\nNew=No\r\n");
}

// A main window in a fresh environment, with every modal question scripted.
// By default the first-run text was already shown, and the recovery file is
// due as soon as for a user.
struct MainWindowFixture {
    explicit MainWindowFixture(const QByteArray &settings = firstRunShownSettings(),
                               const RecoveryTimings &recoveryTimings = {});
    ~MainWindowFixture();

    TestEnvironment environment;
    ScriptedModalUi ui;
    std::unique_ptr<TForm1> window;

    // The window's control of that name (its menu item by default).
    template <typename Control = QAction>
    Control *control(const QString &name) const
    {
        return controlNamed<Control>(windowObject(), name);
    }
    // Chooses the menu item of that name, as a click or its shortcut does.
    void trigger(const QString &name) const { control(name)->trigger(); }
    QString statusText(int panel) const { return statusPanelText(windowObject(), panel); }

private:
    const QObject *windowObject() const;
};
