// Recovery files read at start: any bytes either give a header with the
// problem that keeps them from being recovered, or a page that writes and
// reads back the same.
#include "FuzzCheck.h"

#include <core/RecoveryFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const RecoveryFile::Header header = RecoveryFile::readHeader(bytes);
    FUZZ_CHECK(header.size >= 0 && header.size <= bytes.size());
    FUZZ_CHECK(!RecoveryFile::reason(header.problem, header.encodingName).isEmpty()
               || header.problem == RecoveryFile::Problem::None);
    const std::optional<RecoveryFile::Content> content = RecoveryFile::decode(bytes);
    FUZZ_CHECK(!content || header.problem == RecoveryFile::Problem::None);
    if (!content)
        return 0;
    const std::optional<RecoveryFile::Content> again = RecoveryFile::decode(RecoveryFile::encode(*content));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->encoding == content->encoding);
    FUZZ_CHECK(again->lines == content->lines);
    FUZZ_CHECK(again->page == content->page);
    FUZZ_CHECK(again->stamp == content->stamp);
    return 0;
}
