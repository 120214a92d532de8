#include "retouch/pixel_buffer.h"

namespace {

// One row of a 24-bit image (blue, green, red in memory): kept apart so that the loop is
// vectorized, twice as wide where the processor has AVX2.
__attribute__((target_clones("avx2", "default"))) void ReadRow(const std::uint8_t* __restrict row,
                                                               int width, Rgba* __restrict out) {
    for (int x = 0; x < width; ++x)
        out[x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
}

} // namespace

void ReadPixels(const CxImage& image, PixelBuffer& buffer) {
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
            ReadRow(row, buffer.width, out);
        }
    }
}
