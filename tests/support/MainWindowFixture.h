#pragma once

#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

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

// A main window in a fresh environment, with every modal question scripted.
// By default the settings file says the first-run text was already shown.
struct MainWindowFixture {
    explicit MainWindowFixture(const QByteArray &settings = QByteArrayLiteral("[Desktop]\r\nNew=No\r\n"));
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

private:
    const QObject *windowObject() const;
};
