#pragma once

#include <core/FileStamp.h>

#include <QString>

#include <optional>

class SettingsFile;

// The marker that the first-run text has been shown, "New" set to "No" in
// the "Desktop" section, which the change handler stores with every change
// of the page. It is written once, and looked for again only when the file
// has changed since (another program, the preferences dialog, a View toggle
// or Open Recent wrote it, or it went): a key costs one look at the file's
// stamp, not a read of the whole file, however large that has grown.
class FirstRunMarker {
public:
    // The marker as the settings file holds it, empty while the first-run
    // text is to be shown. A marker read as the change handler writes it is
    // not written again by the next change, unless the file changes first.
    QString read(const SettingsFile &file);
    // Throws as SettingsFile::writeString does; a failed write is tried again
    // with the next change.
    void store(const SettingsFile &file);

private:
    QString m_fileName;
    std::optional<FileStamp> m_stored;  // the file as it was with the marker in it
};
