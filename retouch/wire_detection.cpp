#include "retouch/wire_detection.h"

#include <algorithm>
#include <cmath>

namespace {

struct Sobel {
    int gx = 0;
    int gy = 0;
};

// Sobel of one channel around (x, y); `channel` picks red, green or blue of an Rgba.
template <std::uint8_t Rgba::*channel> Sobel ChannelSobel(const PixelBuffer& c, int x, int y) {
    auto at = [&](int px, int py) { return static_cast<int>(c.At(px, py).*channel); };
    Sobel s;
    s.gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
           2 * at(x - 1, y) - at(x - 1, y + 1);
    s.gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
           2 * at(x, y - 1) - at(x + 1, y - 1);
    return s;
}

} // namespace

void ColourGradient(const CxImage& image, GradientGrid& grid) {
    ColourGradient(ReadPixels(image), grid, 0, 0, image.Width() - 1, image.Height() - 1);
}

void ColourGradient(const PixelBuffer& colours, GradientGrid& grid, int left, int bottom, int right,
                    int top) {
    const int width = colours.width;
    const int height = colours.height;
    grid.rows = height;
    grid.cols = width;
    grid.cells.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = std::max(bottom, 1); y <= std::min(top, height - 2); ++y) {
        for (int x = std::max(left, 1); x <= std::min(right, width - 2); ++x) {
            const Sobel r = ChannelSobel<&Rgba::red>(colours, x, y);
            const Sobel g = ChannelSobel<&Rgba::green>(colours, x, y);
            const Sobel b = ChannelSobel<&Rgba::blue>(colours, x, y);
            const int squares =
                r.gx * r.gx + r.gy * r.gy + g.gx * g.gx + g.gy * g.gy + b.gx * b.gx + b.gy * b.gy;
            grid.cells[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::int16_t>(std::sqrt(double(squares)) + 0.5); // truncated
        }
    }
}

void BoxMean(const CxImage& image, int window, FloatGrid& grid) {
    std::vector<std::uint8_t> grays(static_cast<std::size_t>(image.Width()) * image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            grays[static_cast<std::size_t>(y) * image.Width() + x] = image.PixelGray(x, y);
    BoxMean(grays, image.Width(), image.Height(), window, grid);
}

void BoxMean(const std::vector<std::uint8_t>& grays, int width, int height, int window,
             FloatGrid& grid) {
    const int h = window / 2;

    // Summed-area table of gray values, in single precision as the thresholds were tuned.
    std::vector<float> table(static_cast<std::size_t>(width) * height);
    auto sat = [&](int x, int y) -> float& {
        return table[static_cast<std::size_t>(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
        float running = 0.0f;
        for (int x = 0; x < width; ++x) {
            running += static_cast<float>(grays[static_cast<std::size_t>(y) * width + x]);
            sat(x, y) = y == 0 ? running : sat(x, y - 1) + running;
        }
    }
    auto term = [&](int x, int y) { return x < 0 || y < 0 ? 0.0f : sat(x, y); };

    grid.Resize(height, width);
    const float area = static_cast<float>(window * window);
    for (int y = h; y <= height - h - 1; ++y) {
        for (int x = h; x <= width - h - 1; ++x) {
            const float sum = term(x + h, y + h) - term(x + h, y - h - 1) - term(x - h - 1, y + h) +
                              term(x - h - 1, y - h - 1);
            grid.At(y, x) = static_cast<float>(static_cast<int>(sum / area)); // truncated
        }
    }
}

void AdaptiveThreshold(CxImage& image, int window, int offset) {
    FloatGrid means;
    BoxMean(image, window, means);
    const Rgba black{0, 0, 0, 255};
    const Rgba white{255, 255, 255, 255};
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const bool isBlack = ThresholdBlackens(means.At(y, x), image.PixelGray(x, y), offset);
            image.SetPixel(x, y, isBlack ? black : white);
        }
    }
}
