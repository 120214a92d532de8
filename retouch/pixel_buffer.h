#pragma once

#include "core/image.h"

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
inline void ReadPixels(const CxImage& image, PixelBuffer& buffer) {
    buffer.width = image.Width();
    buffer.height = image.Height();
    buffer.colours.resize(static_cast<std::size_t>(buffer.width) * buffer.height);
    const bool palette = image.IsPalette();
    for (int y = 0; y < buffer.height; ++y) {
        const std::uint8_t* row = image.RowPointer(y);
        Rgba* out = buffer.colours.data() + static_cast<std::size_t>(y) * buffer.width;
        if (palette) {
            for (int x = 0; x < buffer.width; ++x) {
                out[x] = image.PaletteColor(row[x]);
                out[x].alpha = 255;
            }
        } else {
            for (int x = 0; x < buffer.width; ++x)
                out[x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
        }
    }
}

// The gray value of PixelGray: (306 red + 601 green + 117 blue) >> 10.
inline std::uint8_t GrayOf(const Rgba& c) {
    return static_cast<std::uint8_t>((306 * c.red + 601 * c.green + 117 * c.blue) >> 10);
}
