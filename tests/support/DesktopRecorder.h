#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's handler of the given URL schemes while it
// lives, and records every address it was asked to open.
class DesktopRecorder : public QObject {
    Q_OBJECT

public:
    explicit DesktopRecorder(const QStringList &schemes = {QStringLiteral("https"), QStringLiteral("mailto")});
    ~DesktopRecorder() override;

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};
