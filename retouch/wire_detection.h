#pragma once

#include "core/image.h"
#include "retouch/float_grid.h"
#include "retouch/pixel_buffer.h"

#include <cstdint>
#include <vector>

// Building blocks of the wire detection. Every grid is H x W, indexed like the image (row 0 at
// the bottom).

// Edge strength per pixel as signed 16-bit integers, row-major.
struct GradientGrid {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<std::int16_t> cells;

    std::int16_t At(int row, int col) const {
        return cells[static_cast<std::size_t>(row) * cols + col];
    }
};

// Sobel magnitude over red, green and blue together:
// trunc(sqrt(gx_r^2 + gy_r^2 + gx_g^2 + gy_g^2 + gx_b^2 + gy_b^2) + 0.5). The outermost rows
// and columns, which lack a neighbour, stay 0.
void ColourGradient(const CxImage& image, GradientGrid& grid);
// The same from colours already read, computing only the cells of columns left..right and
// rows bottom..top (inclusive, clipped to the cells that have all neighbours); others stay 0.
void ColourGradient(const PixelBuffer& colours, GradientGrid& grid, int left, int bottom, int right,
                    int top);

// Local mean gray value over a window x window square: trunc(sum / window^2) from a
// single-precision summed-area table. Cells closer than window/2 to an edge stay 0.
void BoxMean(const CxImage& image, int window, FloatGrid& grid);
// The same over gray values already read, `width` to a row, row 0 at the bottom.
void BoxMean(const std::vector<std::uint8_t>& grays, int width, int height, int window,
             FloatGrid& grid);

// Turns the image into black and white in place, comparing each gray value with its local
// mean plus offset: offset < 0 blackens pixels at or below it, offset > 0 pixels at or above
// it, offset 0 none. Where BoxMean leaves 0 near the edges a negative offset gives white.
void AdaptiveThreshold(CxImage& image, int window, int offset);

// The rule of AdaptiveThreshold for one pixel: whether it becomes black.
inline bool ThresholdBlackens(float mean, int gray, int offset) {
    const int t = static_cast<int>(mean + 0.5) + offset;
    return (offset < 0 && gray <= t) || (offset > 0 && gray >= t);
}
