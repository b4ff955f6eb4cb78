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
    const FileStamp now = FileStamp::of(file.fileName());
    if (m_stored && m_fileName == file.fileName() && *m_stored == now)
        return;
    m_stored.reset();
    // Changed since, most often by the program's other settings, which leave
    // the marker as it is: read again (its section only), and written when
    // it is not there.
    if (read(file) == kShown)
        return;
    file.writeString(SettingsKeys::Desktop::section, SettingsKeys::Desktop::firstRun, kShown);
    m_fileName = file.fileName();
    m_stored = FileStamp::of(m_fileName);
}
