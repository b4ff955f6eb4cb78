#include <settings/FirstRunMarker.h>

#include <settings/IniFile.h>

void FirstRunMarker::store(const IniFile &file)
{
    if (m_stored && m_fileName == file.fileName() && *m_stored == FileStamp::of(file.fileName()))
        return;
    m_stored.reset();
    file.writeString(QStringLiteral("Desktop"), QStringLiteral("New"), QStringLiteral("No"));
    m_fileName = file.fileName();
    m_stored = FileStamp::of(m_fileName);
}
