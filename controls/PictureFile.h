#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A picture file as a wizard takes it: the size in pixels the file states
// and a preview of its first frame.
struct Picture {
    QSize size;
    QImage preview;
};

namespace PictureFile {

// The reader for a file name's extension, in any letter case: "gif", "jpeg"
// (for .jpg and .jpeg), "png", "webp", "svg"; empty for any other.
QByteArray formatFor(const QString &fileName);

// Reads a picture. A GIF's size is its logical screen, any other's the size
// its header gives. A picture larger than the bound is scaled down while it is
// read, so a huge one costs no more than its preview. Throws Failure: "Unknown
// picture file extension (.bmp)" for an extension no reader knows, the
// reader's message for a damaged file (a cut-off one included).
Picture read(const QString &path, QSize previewBound);

} // namespace PictureFile
