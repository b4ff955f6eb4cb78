#pragma once

#include <QString>

// Where the program's one settings file, pennix.ini, lives: the user's
// configuration folder (~/.config/pennix on Linux) unless a test moved it.
namespace SettingsLocation {

QString filePath();
// Points filePath() at pennix.ini in the given folder; empty restores the default.
void setFolderForTesting(const QString &folder);

} // namespace SettingsLocation
