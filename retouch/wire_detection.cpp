#include "retouch/wire_detection.h"

#include "retouch/pixel_buffer.h"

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
    const int width = image.Width();
    const int height = image.Height();
    grid.rows = height;
    grid.cols = width;
    grid.cells.assign(static_cast<std::size_t>(width) * height, 0);
    const PixelBuffer colours = ReadPixels(image);
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            const Sobel r = ChannelSobel<&Rgba::red>(colours, x, y);
            const Sobel g = ChannelSobel<&Rgba::green>(colours, x, y);
            const Sobel b = ChannelSobel<&Rgba::blue>(colours, x, y);
            const int squares =
                r.gx * r.gx + r.gy * r.gy + g.gx * g.gx + g.gy * g.gy + b.gx * b.gx + b.gy * b.gy;
            grid.cells[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::int16_t>(std::trunc(std::sqrt(double(squares)) + 0.5));
        }
    }
}

void BoxMean(const CxImage& image, int window, FloatGrid& grid) {
    const int width = image.Width();
    const int height = image.Height();
    const int h = window / 2;

    // Summed-area table of gray values, in single precision as the thresholds were tuned.
    std::vector<float> table(static_cast<std::size_t>(width) * height);
    auto sat = [&](int x, int y) -> float& {
        return table[static_cast<std::size_t>(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
        float running = 0.0f;
        for (int x = 0; x < width; ++x) {
            running += static_cast<float>(image.PixelGray(x, y));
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
            grid.At(y, x) = std::trunc(sum / area);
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
            const int t = static_cast<int>(means.At(y, x) + 0.5) + offset;
            const int g = image.PixelGray(x, y);
            const bool isBlack = (offset < 0 && g <= t) || (offset > 0 && g >= t);
            image.SetPixel(x, y, isBlack ? black : white);
        }
    }
}
