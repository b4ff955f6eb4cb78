#include <settings/FirstRunMarker.h>

#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>

void FirstRunMarker::store(const SettingsFile &file)
{
    if (m_stored && m_fileName == file.fileName() && *m_stored == FileStamp::of(file.fileName()))
        return;
    m_stored.reset();
    file.writeString(SettingsKeys::Desktop::section, SettingsKeys::Desktop::firstRun, QStringLiteral("No"));
    m_fileName = file.fileName();
    m_stored = FileStamp::of(m_fileName);
}
