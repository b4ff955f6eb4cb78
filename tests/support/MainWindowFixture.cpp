#include "MainWindowFixture.h"

#include <app/Unit1.h>

MainWindowFixture::MainWindowFixture(const QByteArray &settings)
{
    if (!settings.isNull())
        environment.writeSettings(settings);
    window = std::make_unique<TForm1>();
}

MainWindowFixture::~MainWindowFixture() = default;

const QObject *MainWindowFixture::windowObject() const
{
    return window.get();
}
