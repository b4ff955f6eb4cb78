// Recovery files read at start: any bytes either are no recovery file or
// give a page that writes and reads back the same.
#include "FuzzCheck.h"

#include <core/RecoveryFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<RecoveryFile::Content> content = RecoveryFile::decode(bytes);
    if (!content)
        return 0;
    const std::optional<RecoveryFile::Content> again = RecoveryFile::decode(RecoveryFile::encode(*content));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->encoding == content->encoding);
    FUZZ_CHECK(again->lines == content->lines);
    // Bytes that are not UTF-8 in the name come back as U+FFFD, which stays.
    FUZZ_CHECK(again->page == content->page);
    return 0;
}
