#include <settings/FirstRunMarker.h>

#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>

namespace {

const QString kShown = QStringLiteral("No");

} // namespace

QString FirstRunMarker::read(const SettingsFile &file)
{
    // The stamp before the read: a change made meanwhile is read again later.
    const FileStamp before = FileStamp::of(file.fileName());
    const QString marker = file.readString(SettingsKeys::Desktop::section, SettingsKeys::Desktop::firstRun, QString());
    if (marker == kShown) {
        m_fileName = file.fileName();
        m_stored = before;
    }
    return marker;
}

void FirstRunMarker::store(const SettingsFile &file)
{
    if (m_stored && m_fileName == file.fileName() && *m_stored == FileStamp::of(file.fileName()))
        return;
    m_stored.reset();
    file.writeString(SettingsKeys::Desktop::section, SettingsKeys::Desktop::firstRun, kShown);
    m_fileName = file.fileName();
    m_stored = FileStamp::of(m_fileName);
}
