// The text-file codec: any bytes read and written again give the same bytes
// but for line breaks, in the encoding the reader picks and in every
// encoding the user can choose.
#include "FuzzCheck.h"

#include <core/LineBreaks.h>
#include <core/TextCodec.h>

using TextCodec::Encoding;

namespace {

QByteArrayView utf8Mark()
{
    return QByteArrayView("\xEF\xBB\xBF", 3);
}

// What a save of bytes read as UTF-8 or Windows-1252 writes: every break CR
// LF, and one after a last line that had none.
QByteArray savedForm(QByteArrayView bytes)
{
    QByteArray text = LineBreaks::withCrLf(bytes.toByteArray());
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += "\r\n";
    return text;
}

void checkReadBack(const QStringList &lines, Encoding encoding)
{
    const Encoding written = TextCodec::encodingFor(lines, encoding);
    const QByteArray bytes = TextCodec::encode(lines, encoding);
    const TextCodec::Document again = TextCodec::decodeAs(bytes, written);
    FUZZ_CHECK(again.lines() == lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const TextCodec::Document document = TextCodec::decode(bytes);
    const QByteArray saved = TextCodec::encode(document.lines(), document.encoding);
    // A code page that cannot hold the page gives way to UTF-8.
    const Encoding written = TextCodec::encodingFor(document.lines(), document.encoding);
    // Written in the encoding it was read in, a UTF-8 or Windows-1252 file
    // is its own bytes but for line breaks.
    if (written == document.encoding && (written == Encoding::Utf8 || written == Encoding::Windows1252))
        FUZZ_CHECK(saved == savedForm(bytes));
    if (written == document.encoding && written == Encoding::Utf8WithMark)
        FUZZ_CHECK(saved == utf8Mark().toByteArray() + savedForm(QByteArrayView(bytes).sliced(3)));
    // The page is the UTF-8 its lines give; a UTF-8 page written from such
    // bytes is what its lines write.
    FUZZ_CHECK(document.text == TextCodec::crLfUtf8(document.lines()));
    for (const Encoding utf8 : {Encoding::Utf8, Encoding::Utf8WithMark}) {
        if (const std::optional<TextCodec::Pieces> pieces = TextCodec::encodeUtf8(bytes, utf8))
            FUZZ_CHECK(pieces->joined() == TextCodec::encode(TextCodec::linesOf(bytes), utf8));
    }
    // Read back, the saved file is the same page in the encoding written.
    const TextCodec::Document reread = TextCodec::decode(saved);
    FUZZ_CHECK(reread.lines() == document.lines());
    FUZZ_CHECK(reread.encoding == written);

    // Read in each encoding the user can choose, and saved in it.
    for (const Encoding encoding : TextCodec::allEncodings()) {
        const TextCodec::Document chosen = TextCodec::decodeAs(bytes, encoding);
        checkReadBack(chosen.lines(), chosen.encoding);
    }
    return 0;
}
