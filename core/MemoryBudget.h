#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Whether a file fits in what the editor can hold, checked before a byte of
// it is read, so a huge file is refused instead of exhausting the machine.
namespace MemoryBudget {

// Memory a page costs at its peak while it loads, per byte of its file: the
// bytes read, the decoded lines, the joined text, its UTF-8 copy and the
// engine's text, styles and line index. Measured on 100 MB pages: 11 bytes
// for lines of 26 characters, 12 for the same in Windows-1252, 49 for a page
// of nothing but line breaks, where each line's own cost dominates; the guard
// takes the dearest, since a file's lines are unknown before it is read.
inline constexpr qint64 kBytesPerFileByte = 50;

// The largest file the editor's offsets can address: every byte may become
// a character, and every lone line break two (CR LF).
inline constexpr qint64 kLargestFile = qint64(1) << 30;

// The memory the system can give without swapping (MemAvailable), or nothing
// where it does not say.
std::optional<qint64> availableMemory();

// Why a file of this size cannot be opened, as the end of a message after
// its name (": 2.0 GB is more than Pennix can edit, at most 1.0 GB"), or
// nothing when it can.
std::optional<QString> refusal(qint64 fileSize, std::optional<qint64> available);

// A size as people read it: "512 bytes", "3.4 MB", "2.0 GB".
QString sizeText(qint64 bytes);

} // namespace MemoryBudget
