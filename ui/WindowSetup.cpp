#include <ui/WindowSetup.h>

#include <ui/DesignScale.h>

#include <QWidget>

void WindowSetup::design(QWidget *window, const QString &objectName, const QString &caption, QSize designClientSize,
                         Border border, const QPoint *designPlace)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setFont(DesignScale::windowFont());
    const DesignScale scale(window->font());
    const QSize size = scale(designClientSize);
    if (border == Border::Fixed)
        window->setFixedSize(size);
    else
        window->resize(size);
    if (designPlace)
        window->move(scale(designPlace->x()), scale(designPlace->y()));
}

void WindowSetup::removeCaptionButtons(QWidget *window)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void WindowSetup::bringToFront(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
