#include "retouch/wire_removal.h"

#include "retouch/pixel_buffer.h"
#include "retouch/wire_detection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

// A steady clock in milliseconds: reading the process clock costs a system call, more than
// a small patch's whole removal takes to be worth it.
long ClockMilliseconds() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
}

void AppendSeconds(std::string& timing, const char* format, long milliseconds) {
    char line[64];
    std::snprintf(line, sizeof line, format, milliseconds / 1000.0);
    timing += line;
}

// 1 inside the disc: sqrt(dx^2 + dy^2) <= radius, which for integers is dx^2 + dy^2 <= radius^2.
std::vector<std::uint8_t> DiscOf(int width, int height, int radius) {
    std::vector<std::uint8_t> disc(static_cast<std::size_t>(width) * height, 0);
    if (radius < 0)
        return disc;
    const int cx = width / 2;
    const int cy = height / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            disc[static_cast<std::size_t>(y) * width + x] =
                (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    return disc;
}

// The gray a pixel set to `colour` reads back as: palette images keep the nearest entry.
int StoredGray(const CxImage& image, Rgba colour) {
    if (!image.IsPalette())
        return GrayOf(colour);
    CxImage probe;
    probe.Create(1, 1, image.BitsPerPixel());
    probe.CopyPalette(image);
    probe.SetPixel(0, 0, colour);
    return probe.PixelGray(0, 0);
}

// Pixels at least 4 gray levels darker than their local mean: those an adaptive threshold
// with offset -4 turns black, read back as gray below 128.
Mask DarkPixels(const CxImage& image, const PixelBuffer& colours, int window) {
    const int width = colours.width;
    const int height = colours.height;
    std::vector<std::uint8_t> grays(colours.colours.size());
    for (std::size_t i = 0; i < grays.size(); ++i)
        grays[i] = GrayOf(colours.colours[i]);
    FloatGrid means;
    BoxMean(grays, width, height, window, means);
    const std::uint8_t blackValue = StoredGray(image, {0, 0, 0, 255}) >= 128 ? kKnown : kWire;
    const std::uint8_t whiteValue = StoredGray(image, {255, 255, 255, 255}) >= 128 ? kKnown : kWire;
    Mask mask{width, height, std::vector<std::uint8_t>(grays.size())};
    for (std::size_t i = 0; i < grays.size(); ++i)
        mask.values[i] = ThresholdBlackens(means.cells[i], grays[i], -4) ? blackValue : whiteValue;
    return mask;
}

// Indices of the pixels with mask value `value`, in row order.
std::vector<int> PixelsWith(const Mask& mask, std::uint8_t value) {
    std::vector<int> indices;
    for (std::size_t i = 0; i < mask.values.size(); ++i)
        if (mask.values[i] == value)
            indices.push_back(static_cast<int>(i));
    return indices;
}

// The three growth passes: a pixel next to a wire pixel joins the wire when its edge is
// stronger than the median. Each pass reads the mask as it began, so a pixel joining in one
// pass lets its neighbours join only in the next. A pixel that failed to join next to an older
// wire pixel fails again (the test depends on the pixel alone), so each pass need only look
// around the pixels that joined in the one before.
void GrowAlongEdges(Mask& mask, const GradientGrid& gradient, int median) {
    std::vector<int> joined = PixelsWith(mask, kWire);
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<int> joining;
        for (const int index : joined) {
            const int x = index % mask.width;
            const int y = index / mask.width;
            for (const auto& d : kNeighbours) {
                const int nx = x + d[0];
                const int ny = y + d[1];
                if (nx >= 1 && nx <= mask.width - 2 && ny >= 1 && ny <= mask.height - 2 &&
                    mask.At(nx, ny) != kWire && gradient.At(ny, nx) > median) {
                    mask.At(nx, ny) = kWire;
                    joining.push_back(ny * mask.width + nx);
                }
            }
        }
        joined = std::move(joining);
    }
}

// For each pixel, the sums of red, green, blue and count of the known pixels among the
// 2 border + 1 pixels of its column centred on it, so that a window's sums take 2 border + 1
// reads. Kept up to date as pixels become known.
class KnownColumnSums {
public:
    KnownColumnSums(const Mask& mask, const PixelBuffer& colours, int border)
        : width_(mask.width), height_(mask.height), border_(border),
          sums_(static_cast<std::size_t>(width_) * height_) {
        std::vector<Sums> running(width_);
        auto addRow = [&](int row, int sign) {
            for (int x = 0; x < width_; ++x)
                if (mask.At(x, row) == kKnown)
                    running[x].Add(colours.At(x, row), sign);
        };
        for (int r = -border; r < height_; ++r) {
            if (r + border < height_)
                addRow(r + border, 1);
            if (r - border - 1 >= 0)
                addRow(r - border - 1, -1);
            if (r >= 0)
                std::copy(running.begin(), running.end(), sums_.begin() + Index(0, r));
        }
    }

    // A pixel became known with this colour.
    void Add(int x, int y, const Rgba& colour) {
        for (int row = std::max(y - border_, 0); row <= std::min(y + border_, height_ - 1); ++row)
            sums_[Index(x, row)].Add(colour, 1);
    }

    // The (2 border + 1)-square window centred on (x, y), which must lie inside the patch.
    void Window(int x, int y, int& red, int& green, int& blue, int& count) const {
        red = green = blue = count = 0;
        const Sums* column = sums_.data() + Index(x - border_, y);
        for (int i = 0; i <= 2 * border_; ++i) {
            red += column[i].red;
            green += column[i].green;
            blue += column[i].blue;
            count += column[i].count;
        }
    }

private:
    struct Sums {
        int red = 0, green = 0, blue = 0, count = 0;
        void Add(const Rgba& c, int sign) {
            red += sign * c.red;
            green += sign * c.green;
            blue += sign * c.blue;
            count += sign;
        }
    };
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    int border_;
    std::vector<Sums> sums_;
};

// One sweep over the wire pixels still waiting: every one touching a known pixel takes the
// mean of the known pixels of its window, when there are more than `border` of them. All
// reads see the patch and mask as the sweep began; the fills land together at its end.
// Returns the count filled and leaves the rest in `waiting`.
int FillSweep(CxImage& image, PixelBuffer& colours, Mask& mask, KnownColumnSums& known, int border,
              std::vector<int>& waiting) {
    struct Fill {
        int index;
        Rgba colour;
    };
    std::vector<Fill> fills;
    std::vector<int> stillWaiting;
    for (const int index : waiting) {
        const int x = index % mask.width;
        const int y = index / mask.width;
        if (!mask.AnyNeighbourIs(x, y, kKnown)) {
            stillWaiting.push_back(index);
            continue;
        }
        int red, green, blue, n;
        known.Window(x, y, red, green, blue, n);
        if (n <= border) {
            stillWaiting.push_back(index);
            continue;
        }
        // trunc(sum / n + 0.5) in double precision; the value is never negative.
        auto mean = [n](int sum) { return static_cast<std::uint8_t>(double(sum) / n + 0.5); };
        fills.push_back({index, {mean(red), mean(green), mean(blue), 255}});
    }
    for (const Fill& fill : fills) {
        const int x = fill.index % mask.width;
        const int y = fill.index / mask.width;
        image.SetPixel(x, y, fill.colour);
        colours.At(x, y) = image.PixelColor(x, y); // palette images store the nearest
        mask.values[fill.index] = kKnown;
        known.Add(x, y, colours.At(x, y));
    }
    waiting = std::move(stillWaiting);
    return static_cast<int>(fills.size());
}

// The value at index n/2 of the sorted values, so for an even count the upper middle one.
// Gradients are small non-negative integers: counting them finds it.
int UpperMedian(const std::vector<std::int16_t>& values) {
    const int largest = *std::max_element(values.begin(), values.end());
    std::vector<int> counts(static_cast<std::size_t>(largest) + 1, 0);
    for (const std::int16_t value : values)
        ++counts[value];
    std::size_t seen = 0;
    for (int value = 0; value <= largest; ++value) {
        seen += counts[value];
        if (seen > values.size() / 2)
            return value;
    }
    return largest;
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
    const std::vector<std::uint8_t> disc = DiscOf(width, height, radius);

    PixelBuffer colours = ReadPixels(image);
    GradientGrid gradient;
    // Growth can reach the disc only from two pixels beyond it: the gradient is needed no
    // farther out.
    const int reach = std::max(radius, 0) + 2;
    ColourGradient(colours, gradient, width / 2 - reach, height / 2 - reach, width / 2 + reach,
                   height / 2 + reach);
    std::vector<std::int16_t> discGradients;
    for (std::size_t i = 0; i < disc.size(); ++i)
        if (disc[i])
            discGradients.push_back(gradient.cells[i]);
    if (discGradients.empty())
        return false;
    const int median = UpperMedian(discGradients);

    Mask mask = DarkPixels(image, colours, window);
    const long firstStageEnd = ClockMilliseconds();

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

    const std::vector<int> wire = PixelsWith(mask, kWire); // M0: the pixels that get jitter
    // Only pixels at least `border` from the edges can be filled.
    std::vector<int> waiting;
    for (const int index : wire) {
        const int x = index % width;
        const int y = index / width;
        if (x >= border && x <= width - border - 1 && y >= border && y <= height - border - 1)
            waiting.push_back(index);
    }
    KnownColumnSums known(mask, colours, border);
    while (FillSweep(image, colours, mask, known, border, waiting) > 0) {
    }

    std::uniform_int_distribution<int> jitter(-2, 2);
    for (const int index : wire) {
        const int x = index % width;
        const int y = index / width;
        const int d = jitter(random);
        const Rgba& c = colours.At(x, y);
        image.SetPixel(x, y,
                       {ClampChannel(c.red + d), ClampChannel(c.green + d),
                        ClampChannel(c.blue + d), c.alpha});
    }

    const long end = ClockMilliseconds();
    AppendSeconds(timing, "Second stage = %.3lf sec\n", end - firstStageEnd);
    AppendSeconds(timing, "Total time = %.3lf sec\n", end - start);
    return true;
}
