#pragma once

#include "core/image.h"

#include <cstdint>

// Writes row `y` (the container's, counted from the bottom) as blue, green, red and alpha
// bytes, the layout the BMP and TGA encoders share for pictures with an alpha plane; returns
// the end of what was written.
inline std::uint8_t* WriteBgraRow(const CxImage& image, int y, std::uint8_t* out) {
    const std::uint8_t* alpha = image.AlphaRowPointer(y);
    for (int x = 0; x < image.Width(); ++x, out += 4) {
        const Rgba c = image.PixelColor(x, y);
        out[0] = c.blue;
        out[1] = c.green;
        out[2] = c.red;
        out[3] = alpha[x];
    }
    return out;
}
