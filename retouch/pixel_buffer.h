#pragma once

#include "core/image.h"

#include <vector>

// A patch's colours read once through PixelColor, indexed like the container (row 0 at the
// bottom), so that the retouching loops read plain memory instead of the image.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<Rgba> colours;

    Rgba& At(int x, int y) { return colours[static_cast<std::size_t>(y) * width + x]; }
    const Rgba& At(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

inline PixelBuffer ReadPixels(const CxImage& image) {
    PixelBuffer buffer;
    buffer.width = image.Width();
    buffer.height = image.Height();
    buffer.colours.resize(static_cast<std::size_t>(buffer.width) * buffer.height);
    for (int y = 0; y < buffer.height; ++y)
        for (int x = 0; x < buffer.width; ++x)
            buffer.At(x, y) = image.PixelColor(x, y);
    return buffer;
}
