// What the image wizard reads of picture files itself: the GIF's screen
// size and whether a GIF or a JPEG is whole, for any bytes.
#include "FuzzCheck.h"

#include <core/PictureBytes.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QSize screen = PictureBytes::gifScreenSize(bytes);
    if (screen.isValid())
        FUZZ_CHECK(bytes.startsWith("GIF") && screen.width() <= 0xFFFF && screen.height() <= 0xFFFF);
    if (PictureBytes::gifIsWhole(bytes))
        FUZZ_CHECK(bytes.startsWith("GIF"));
    if (PictureBytes::jpegIsWhole(bytes))
        FUZZ_CHECK(bytes.startsWith("\xFF\xD8"));
    return 0;
}
