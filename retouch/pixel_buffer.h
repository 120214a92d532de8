#pragma once

#include "core/image.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A patch's colours read once, indexed like the container (row 0 at the bottom), so that the
// retouching loops read plain memory instead of the image. Each entry is what PixelColor
// gives, alpha aside: the retouching never reads or changes alpha.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<Rgba> colours;

    Rgba& At(int x, int y) { return colours[static_cast<std::size_t>(y) * width + x]; }
    const Rgba& At(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

// Reads the image into `buffer`, in the memory it already has when that is enough.
void ReadPixels(const CxImage& image, PixelBuffer& buffer);

// A channel value clamped into 0..255.
inline std::uint8_t ClampChannel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The gray value of PixelGray: (306 red + 601 green + 117 blue) >> 10.
inline std::uint8_t GrayOf(const Rgba& c) {
    return static_cast<std::uint8_t>((306 * c.red + 601 * c.green + 117 * c.blue) >> 10);
}
