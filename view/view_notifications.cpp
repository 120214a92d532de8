/*
 * Packs values for messages that carry 32-bit integers, and formats a colour as text. SplitZoom
 * and JoinZoom copy bits without rounding, so joining the halves returns the same zoom.
 */
#include "view/view_notifications.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>

std::int32_t Times100(int value) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    // Multiplied in 64 bits before clamping, so 30000000 gives 2147483647 instead of wrapping.
    return static_cast<std::int32_t>(std::clamp(std::int64_t{value} * 100, kMin, kMax));
}

ZoomHalves SplitZoom(double zoom) {
    const auto bits = std::bit_cast<std::uint64_t>(zoom);
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
}

double JoinZoom(ZoomHalves halves) {
    // The casts to unsigned keep a negative low half from spreading its sign over the high bits.
    const std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(halves.high))
                                   << 32 |
                               static_cast<std::uint32_t>(halves.low);
    return std::bit_cast<double>(bits);
}

std::string FormatPixelColour(Rgba colour) {
    char text[40];
    std::snprintf(text, sizeof text, "RGB:(%li, %li, %li)", static_cast<long>(colour.red),
                  static_cast<long>(colour.green), static_cast<long>(colour.blue));
    return text;
}
