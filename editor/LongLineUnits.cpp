/*
 * Cuts a long line into units and gives their bytes styles, working on bytes alone and keeping no
 * state between calls. The caller goes from unit to unit: unitLength finds the end, unitStyle
 * picks a style from the text and the style before, and appendUnitStyles writes one style per
 * byte. The last style written is the next unit's previous one.
 */
#include <editor/LongLineUnits.h>

#include <core/Utf8.h>

#include <algorithm>

namespace LongLineUnits {

namespace {

// Whether a run without spaces that has reached these last three bytes is
// cut after them: a multiplicative hash (Knuth's constant) whose top two bits
// are zero one time in four.
bool cutsAfter(const char *last3)
{
    constexpr unsigned knuth = 2654435761u;
    constexpr int quarterShift = 30;
    const auto byte = [last3](int i) { return static_cast<unsigned char>(last3[i]); };
    const unsigned hash = ((byte(0) * 31u + byte(1)) * 31u + byte(2)) * knuth;
    return hash >> quarterShift == 0;
}

} // namespace

std::optional<qsizetype> unitLength(QByteArrayView bytes, bool afterSpace, bool endsLine)
{
    // The first cut found waits here: after a space it counts only once the run reaches longRun. A
    // run of 29 bytes stays whole; the 30th byte returns the cut.
    qsizetype cut = -1;
    bool inSpaces = false;
    for (qsizetype end = 0; end < bytes.size(); ++end) {
        const char c = bytes[end];
        const bool space = isSpaceOrTab(c);
        if (inSpaces && !space)
            return end;
        if (!space) {
            // Starting at minUnit also keeps the three bytes read before end inside the unit.
            if (cut < 0 && end >= minUnit && !Utf8::isContinuationByte(c)
                && (end >= maxUnit || cutsAfter(bytes.data() + end - 3)))
                cut = end;
            if (cut >= 0 && (!afterSpace || end + 1 >= longRun))
                return cut;
        }
        inSpaces = inSpaces || space;
    }
    if (endsLine)
        return bytes.size();
    // Undecided within these bytes: the caller must ask again with more of the line.
    return std::nullopt;
}

char unitStyle(QByteArrayView unit, char previous)
{
    // FNV-1a over the unit's bytes; the style is taken from above its lowest
    // seven bits.
    constexpr unsigned fnvOffset = 2166136261u;
    constexpr unsigned fnvPrime = 16777619u;
    constexpr int weakBits = 7;
    unsigned hash = fnvOffset;
    for (const char c : unit)
        hash = (hash ^ static_cast<unsigned char>(c)) * fnvPrime;
    // A previous style outside the unit styles has family -1, which no hash equals. After style 5
    // (family 1), a hash giving family 1 moves on to family 2, style 3.
    int family = static_cast<int>((hash >> weakBits) % familyCount);
    if (family == familyOf(previous))
        family = (family + 1) % familyCount;
    return static_cast<char>(firstStyle + family);
}

void appendUnitStyles(QByteArrayView unit, char style, QByteArray &styles)
{
    const bool word = !unit.isEmpty() && isSpaceOrTab(unit.back())
                      && std::none_of(unit.begin(), unit.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (familyOf(style) < 0 || unit.isEmpty() || word) {
        styles.append(unit.size(), style);
        return;
    }
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    const char other = static_cast<char>(style + familyCount);
    bool second = false;
    for (qsizetype pos = 0; pos < unit.size();) {
        qsizetype end = pos + 1;
        if (isAscii(unit[pos])) {
            if (end < unit.size() && isAscii(unit[end]))
                ++end;
        } else {
            while (end < unit.size() && Utf8::isContinuationByte(unit[end]))
                ++end;
        }
        // With style 2, "12345 " gets 2, 2, 5, 5, 2, 2.
        styles.append(end - pos, second ? other : style);
        second = !second;
        pos = end;
    }
}

} // namespace LongLineUnits
