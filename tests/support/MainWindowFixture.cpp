#include "MainWindowFixture.h"

#include "Unit1.h"

#include <QDir>
#include <QFile>

MainWindowFixture::MainWindowFixture(const QByteArray &settings)
{
    if (!settings.isNull()) {
        QDir().mkpath(environment.configFolder());
        QFile file(environment.settingsFile());
        if (file.open(QIODevice::WriteOnly))
            file.write(settings);
    }
    window = std::make_unique<TForm1>();
}

MainWindowFixture::~MainWindowFixture() = default;
