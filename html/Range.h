#pragma once

namespace Html {

// A stretch of the page: offsets count the units of the text it was read
// from, UTF-16 code units of a QString or bytes of UTF-8.
struct Range {
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    friend bool operator==(const Range &, const Range &) = default;
};

} // namespace Html
