// The colour identifier text and the yes/no reader over any text: a colour
// that reads writes back as text that reads as the same colour; what is no
// colour is refused with the program's message, never a crash.
#include "FuzzCheck.h"

#include <core/Failure.h>
#include <core/TextCodec.h>
#include <settings/ColorText.h>
#include <settings/SettingsFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = TextCodec::decodeText(QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

    const std::optional<qint64> number = SettingsFile::parseInteger(text);
    if (number)
        FUZZ_CHECK(*number >= -(qint64(1) << 31) && *number <= qint64(0xFFFFFFFF));

    try {
        const ColorText::ColorValue value = ColorText::fromText(text);
        const QString written = ColorText::toText(value);
        FUZZ_CHECK(ColorText::fromText(written) == value);
        FUZZ_CHECK(ColorText::toText(ColorText::fromText(written)) == written);
    } catch (const Failure &failure) {
        FUZZ_CHECK(!number);
        FUZZ_CHECK(failure.message() == QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
    }
    return 0;
}
