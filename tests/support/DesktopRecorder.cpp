/*
 * Routes each scheme's QDesktopServices::openUrl() calls to the open() slot, found by its name,
 * until destruction unregisters the same schemes.
 */
#include "DesktopRecorder.h"

#include <QDesktopServices>

DesktopRecorder::DesktopRecorder(const QStringList &schemes) : m_schemes(schemes)
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

DesktopRecorder::~DesktopRecorder()
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
