#pragma once

namespace Html {

// A stretch of the page: offsets are QString positions.
struct Range {
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    friend bool operator==(const Range &, const Range &) = default;
};

} // namespace Html
