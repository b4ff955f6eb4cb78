#pragma once

#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

#include <QByteArray>

#include <memory>

class TForm1;

// A main window in a fresh environment, with every modal question scripted.
// By default the settings file says the first-run text was already shown.
struct MainWindowFixture {
    explicit MainWindowFixture(const QByteArray &settings = QByteArrayLiteral("[Desktop]\r\nNew=No\r\n"));
    ~MainWindowFixture();

    TestEnvironment environment;
    ScriptedModalUi ui;
    std::unique_ptr<TForm1> window;
};
