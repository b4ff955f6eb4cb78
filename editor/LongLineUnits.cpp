#include <editor/LongLineUnits.h>

#include <core/Utf8.h>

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
    qsizetype cut = -1;
    bool inSpaces = false;
    for (qsizetype end = 0; end < bytes.size(); ++end) {
        const char c = bytes[end];
        const bool space = isSpaceOrTab(c);
        if (inSpaces && !space)
            return end;
        if (!space) {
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
    char style = static_cast<char>(firstStyle + (hash >> weakBits) % styleCount);
    if (style == previous)
        style = static_cast<char>(firstStyle + (style - firstStyle + 1) % styleCount);
    return style;
}

} // namespace LongLineUnits
