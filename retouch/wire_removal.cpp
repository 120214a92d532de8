#include "retouch/wire_removal.h"

#include "retouch/pixel_buffer.h"
#include "retouch/wire_detection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Wire mask values.
constexpr std::uint8_t kWire = 0;        // still to be filled
constexpr std::uint8_t kKnown = 1;       // background, usable as a source
constexpr std::uint8_t kOutsideDisc = 2; // neither filled nor used

constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                   {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    std::uint8_t& At(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
    bool AnyNeighbourIs(int x, int y, std::uint8_t value) const {
        for (const auto& d : kNeighbours)
            if (At(x + d[0], y + d[1]) == value)
                return true;
        return false;
    }
};

long ClockMilliseconds() {
    return static_cast<long>(std::clock() / (CLOCKS_PER_SEC / 1000));
}

void AppendSeconds(std::string& timing, const char* format, long milliseconds) {
    char line[64];
    std::snprintf(line, sizeof line, format, milliseconds / 1000.0);
    timing += line;
}

std::vector<bool> DiscOf(int width, int height, int radius) {
    std::vector<bool> disc(static_cast<std::size_t>(width) * height, false);
    const int cx = width / 2;
    const int cy = height / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            disc[static_cast<std::size_t>(y) * width + x] =
                std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy))) <= radius;
    return disc;
}

// Pixels at least 4 gray levels darker than their local mean.
Mask DarkPixels(const CxImage& image, int window) {
    CxImage thresholded;
    thresholded.CopyFrom(image);
    AdaptiveThreshold(thresholded, window, -4);
    Mask mask{image.Width(), image.Height(), {}};
    mask.values.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.At(x, y) = thresholded.PixelGray(x, y) >= 128 ? kKnown : kWire;
    return mask;
}

// One growth pass: a pixel next to a wire pixel joins the wire when its edge is strong.
void GrowAlongEdges(Mask& mask, const GradientGrid& gradient, int median) {
    const Mask before = mask;
    for (int y = 1; y <= mask.height - 2; ++y)
        for (int x = 1; x <= mask.width - 2; ++x)
            if (before.At(x, y) != kWire && before.AnyNeighbourIs(x, y, kWire) &&
                gradient.At(y, x) > median)
                mask.At(x, y) = kWire;
}

// One sweep: every wire pixel touching a known pixel takes the mean of the known pixels of
// its window in the snapshot, when there are more than `border` of them. Returns the count.
int FillSweep(CxImage& image, PixelBuffer& colours, Mask& mask, int border) {
    const PixelBuffer snapshot = colours;
    Mask next = mask;
    int filled = 0;
    for (int y = border; y <= mask.height - border - 1; ++y) {
        for (int x = border; x <= mask.width - border - 1; ++x) {
            if (mask.At(x, y) != kWire || !mask.AnyNeighbourIs(x, y, kKnown))
                continue;
            int red = 0, green = 0, blue = 0, n = 0;
            for (int wy = y - border; wy <= y + border; ++wy) {
                for (int wx = x - border; wx <= x + border; ++wx) {
                    if (mask.At(wx, wy) != kKnown)
                        continue;
                    const Rgba& s = snapshot.At(wx, wy);
                    red += s.red;
                    green += s.green;
                    blue += s.blue;
                    ++n;
                }
            }
            if (n <= border)
                continue;
            auto mean = [n](int sum) {
                return static_cast<std::uint8_t>(std::trunc(double(sum) / n + 0.5));
            };
            image.SetPixel(x, y, {mean(red), mean(green), mean(blue), 255});
            colours.At(x, y) = image.PixelColor(x, y); // palette images store the nearest
            next.At(x, y) = kKnown;
            ++filled;
        }
    }
    mask = std::move(next);
    return filled;
}

std::uint8_t ClampChannel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

bool RemoveWire(CxImage& image, int mode, int window, int border, std::string& timing,
                WireJitterRandom& random) {
    const long start = ClockMilliseconds();
    const int width = image.Width();
    const int height = image.Height();
    if (!image.HasPixels() || width == 0 || height == 0)
        return false;

    const int radius = width / 2 - std::max(window / 2, border);
    const std::vector<bool> disc = DiscOf(width, height, radius);

    GradientGrid gradient;
    ColourGradient(image, gradient);
    std::vector<std::int16_t> discGradients;
    for (std::size_t i = 0; i < disc.size(); ++i)
        if (disc[i])
            discGradients.push_back(gradient.cells[i]);
    if (discGradients.empty())
        return false;
    // The upper middle value; only its rank matters, so a selection replaces the full sort.
    const auto middle = discGradients.begin() + discGradients.size() / 2;
    std::nth_element(discGradients.begin(), middle, discGradients.end());
    const int median = *middle;

    Mask mask = DarkPixels(image, window);
    const long firstStageEnd = ClockMilliseconds();

    for (int pass = 0; pass < 3; ++pass)
        GrowAlongEdges(mask, gradient, median);
    for (std::size_t i = 0; i < disc.size(); ++i)
        if (!disc[i])
            mask.values[i] = kOutsideDisc;

    AppendSeconds(timing, "First stage = %.3lf sec\n", firstStageEnd - start);
    if (mode == kWireMark) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mask.At(x, y) == kWire)
                    image.SetPixel(x, y, {255, 0, 0, 255});
        return true;
    }

    const Mask wire = mask; // M0: the pixels that get the jitter
    PixelBuffer colours = ReadPixels(image);
    while (FillSweep(image, colours, mask, border) > 0) {
    }

    std::uniform_int_distribution<int> jitter(-2, 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (wire.At(x, y) != kWire)
                continue;
            const int d = jitter(random);
            const Rgba& c = colours.At(x, y);
            image.SetPixel(x, y,
                           {ClampChannel(c.red + d), ClampChannel(c.green + d),
                            ClampChannel(c.blue + d), c.alpha});
        }
    }

    const long end = ClockMilliseconds();
    AppendSeconds(timing, "Second stage = %.3lf sec\n", end - firstStageEnd);
    AppendSeconds(timing, "Total time = %.3lf sec\n", end - start);
    return true;
}
