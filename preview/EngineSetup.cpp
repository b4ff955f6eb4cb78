#include "EngineSetup.h"

#include "PageScheme.h"

#include <QtGlobal>

#include <unistd.h>

void EngineSetup::applySandboxRule(uid_t effectiveUser)
{
    if (effectiveUser == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void EngineSetup::prepare()
{
    static const bool prepared = [] {
        applySandboxRule(geteuid());
        PageScheme::registerScheme();
        return true;
    }();
    Q_UNUSED(prepared);
}
