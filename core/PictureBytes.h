#pragma once

#include <QByteArrayView>
#include <QSize>

// What the program reads from picture files itself, without decoding them:
// the size a GIF's header gives and whether a GIF or JPEG file ends where
// its own structure says. Qt's readers show a cut-off GIF or JPEG as far as
// it goes and report no error, so the program checks their ends.
namespace PictureBytes {

// A GIF's logical screen width and height; invalid when the bytes do not
// begin with a GIF header.
QSize gifScreenSize(QByteArrayView bytes);

// True when every block of the GIF is there, up to its trailer.
bool gifIsWhole(QByteArrayView bytes);

// True when every segment and scan of the JPEG is there, up to its
// end-of-image marker.
bool jpegIsWhole(QByteArrayView bytes);

} // namespace PictureBytes
