#include "retouch/wire_removal.h"

#include "core/kth_value.h"
#include "retouch/patch.h"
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
// a small patch's whole removal takes to be worth it. Read only when the timings are asked
// for: 0 otherwise.
long ClockMilliseconds(const std::string* timing) {
    if (timing == nullptr)
        return 0;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
}

void AppendSeconds(std::string* timing, const char* format, long milliseconds) {
    if (timing == nullptr)
        return;
    char line[64];
    std::snprintf(line, sizeof line, format, milliseconds / 1000.0);
    *timing += line;
}

// The disc row by row: row y holds columns first..last (none when first > last). Inside means
// sqrt(dx^2 + dy^2) <= radius, which for integers is dx^2 + dy^2 <= radius^2.
struct DiscRow {
    int first = 0;
    int last = -1;
};

std::vector<DiscRow> DiscOf(int width, int height, int radius) {
    std::vector<DiscRow> disc(height);
    const int cx = width / 2;
    const int cy = height / 2;
    for (int y = 0; y < height && radius >= 0; ++y) {
        const int room = radius * radius - (y - cy) * (y - cy);
        if (room < 0)
            continue;
        int half = static_cast<int>(std::sqrt(double(room)));
        while (half * half > room)
            --half;
        while ((half + 1) * (half + 1) <= room)
            ++half;
        disc[y] = {std::max(cx - half, 0), std::min(cx + half, width - 1)};
    }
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
// with offset -4 turns black, read back as gray below 128. Their indices, in row order, go to
// `dark`.
Mask DarkPixels(const CxImage& image, const PixelBuffer& colours, int window,
                std::vector<PatchPixel>& dark) {
    const int width = colours.width;
    const int height = colours.height;
    const std::size_t count = colours.colours.size();
    std::vector<std::uint8_t> grays(count);
    const Rgba* pixel = colours.colours.data();
    std::uint8_t* gray = grays.data();
    for (std::size_t i = 0; i < count; ++i)
        gray[i] = GrayOf(pixel[i]);
    FloatGrid means;
    BoxMean(grays, width, height, window, means);
    const std::uint8_t blackValue = StoredGray(image, {0, 0, 0, 255}) >= 128 ? kKnown : kWire;
    const std::uint8_t whiteValue = StoredGray(image, {255, 255, 255, 255}) >= 128 ? kKnown : kWire;
    Mask mask{width, height, std::vector<std::uint8_t>(count)};
    std::uint8_t* value = mask.values.data();
    const float* mean = means.cells.data();
    for (std::size_t i = 0; i < count; ++i)
        value[i] = ThresholdBlackens(mean[i], gray[i], -4) ? blackValue : whiteValue;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (value[static_cast<std::size_t>(y) * width + x] == kWire)
                dark.push_back({x, y});
    return mask;
}

// The three growth passes: a pixel next to a wire pixel joins the wire when its edge is
// stronger than the median. Each pass reads the mask as it began, so a pixel joining in one
// pass lets its neighbours join only in the next. A pixel that failed to join next to an older
// wire pixel fails again (the test depends on the pixel alone), so each pass need only look
// around the pixels that joined in the one before, starting from the dark pixels.
void GrowAlongEdges(Mask& mask, const GradientGrid& gradient, int median,
                    std::vector<PatchPixel> joined) {
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<PatchPixel> joining;
        for (const auto [x, y] : joined) {
            for (const auto& d : kNeighbours) {
                const int nx = x + d[0];
                const int ny = y + d[1];
                if (nx >= 1 && nx <= mask.width - 2 && ny >= 1 && ny <= mask.height - 2 &&
                    mask.At(nx, ny) != kWire && gradient.At(ny, nx) > median) {
                    mask.At(nx, ny) = kWire;
                    joining.push_back({nx, ny});
                }
            }
        }
        joined = std::move(joining);
    }
}

// For each pixel of the box the waiting pixels span, the sums of red, green, blue and count of
// the known pixels among the 2 border + 1 pixels of its column centred on it, so that a
// window's sums take 2 border + 1 reads. Kept up to date as pixels become known. Only the box
// is kept: the windows of the waiting pixels read nothing else.
class KnownColumnSums {
public:
    KnownColumnSums(const Mask& mask, const PixelBuffer& colours, int border,
                    const std::vector<PatchPixel>& waiting)
        : border_(border) {
        if (waiting.empty())
            return;
        int left = mask.width, right = -1, bottom = mask.height, top = -1;
        for (const auto [x, y] : waiting) {
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
        // Waiting pixels lie at least `border` inside the patch, so the box stays in it.
        left_ = left - border;
        width_ = right + border - left_ + 1;
        bottom_ = bottom;
        height_ = top - bottom + 1;
        sums_.resize(static_cast<std::size_t>(width_) * height_);

        std::vector<Sums> running(width_);
        auto addRow = [&](int row, int sign) {
            AddKnownRow(mask.values.data() + static_cast<std::size_t>(row) * mask.width + left_,
                        &colours.At(left_, row), width_, sign, running.data());
        };
        for (int row = bottom - border; row <= bottom + border; ++row)
            addRow(row, 1);
        for (int row = bottom; row <= top; ++row) {
            if (row > bottom) {
                addRow(row + border, 1);
                addRow(row - border - 1, -1);
            }
            std::copy(running.begin(), running.end(), sums_.begin() + Index(left_, row));
        }
    }

    // A pixel became known with this colour.
    void Add(int x, int y, const Rgba& colour) {
        if (x < left_ || x >= left_ + width_)
            return;
        const int first = std::max(y - border_, bottom_);
        const int last = std::min(y + border_, bottom_ + height_ - 1);
        for (int row = first; row <= last; ++row)
            sums_[Index(x, row)].Add(colour, 1);
    }

    // The (2 border + 1)-square window centred on the waiting pixel (x, y).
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
    // Adds (sign 1) or takes away (sign -1) the known pixels of a row to the running column
    // sums, without a branch so that the loop is vectorized.
    static void AddKnownRow(const std::uint8_t* __restrict mask, const Rgba* __restrict colours,
                            int count, int sign, Sums* __restrict running) {
        for (int x = 0; x < count; ++x) {
            const int weight = (mask[x] == kKnown) * sign;
            running[x].red += weight * colours[x].red;
            running[x].green += weight * colours[x].green;
            running[x].blue += weight * colours[x].blue;
            running[x].count += weight;
        }
    }

    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y - bottom_) * width_ + (x - left_);
    }

    int border_;
    int left_ = 0;
    int width_ = 0;
    int bottom_ = 0;
    int height_ = 0;
    std::vector<Sums> sums_;
};

// One sweep over the wire pixels still waiting: every one touching a known pixel takes the
// mean of the known pixels of its window, when there are more than `border` of them. All
// reads see the patch and mask as the sweep began; the fills land together at its end.
// Returns the count filled and leaves the rest in `waiting`.
int FillSweep(CxImage& image, PixelBuffer& colours, Mask& mask, KnownColumnSums& known, int border,
              std::vector<PatchPixel>& waiting) {
    struct Fill {
        PatchPixel at;
        Rgba colour;
    };
    std::vector<Fill> fills;
    std::vector<PatchPixel> stillWaiting;
    for (const PatchPixel point : waiting) {
        const auto [x, y] = point;
        if (!mask.AnyNeighbourIs(x, y, kKnown)) {
            stillWaiting.push_back(point);
            continue;
        }
        int red, green, blue, n;
        known.Window(x, y, red, green, blue, n);
        if (n <= border) {
            stillWaiting.push_back(point);
            continue;
        }
        // trunc(sum / n + 0.5) in double precision; the value is never negative.
        auto mean = [n](int sum) { return static_cast<std::uint8_t>(double(sum) / n + 0.5); };
        fills.push_back({point, {mean(red), mean(green), mean(blue), 255}});
    }
    for (const Fill& fill : fills) {
        const auto [x, y] = fill.at;
        image.SetPixel(x, y, fill.colour);
        colours.At(x, y) = image.PixelColor(x, y); // palette images store the nearest
        mask.At(x, y) = kKnown;
        known.Add(x, y, colours.At(x, y));
    }
    waiting = std::move(stillWaiting);
    return static_cast<int>(fills.size());
}

// The upper median of the gradients, small non-negative integers: counting them finds it.
int MedianGradient(const std::vector<std::int16_t>& gradients) {
    const int largest = *std::max_element(gradients.begin(), gradients.end());
    std::vector<int> counts(static_cast<std::size_t>(largest) + 1, 0);
    for (const std::int16_t value : gradients)
        ++counts[value];
    return KthInHistogram(counts, gradients.size() / 2);
}

std::uint8_t ClampChannel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// What the detection leaves for the fill: the patch's colours, the mask and M0, the wire
// pixels of the disc in row order.
struct Detection {
    PixelBuffer colours;
    Mask mask;
    std::vector<PatchPixel> wire;
};

// Marks the dark pixels and grows them along strong edges; outside the disc the mask says
// kOutsideDisc. Notes the end of the first stage. False for an empty patch or disc.
bool Detect(const CxImage& image, int window, int border, Detection& detection, long& firstStageEnd,
            const std::string* timing) {
    const int width = image.Width();
    const int height = image.Height();
    if (!image.HasPixels() || width == 0 || height == 0)
        return false;

    const int radius = width / 2 - std::max(window / 2, border);
    const std::vector<DiscRow> disc = DiscOf(width, height, radius);

    PixelBuffer& colours = detection.colours;
    colours = ReadPixels(image);
    GradientGrid gradient;
    // Growth can reach the disc only from two pixels beyond it: the gradient is needed no
    // farther out.
    const int reach = std::max(radius, 0) + 2;
    ColourGradient(colours, gradient, width / 2 - reach, height / 2 - reach, width / 2 + reach,
                   height / 2 + reach);
    std::vector<std::int16_t> discGradients;
    for (int y = 0; y < height; ++y)
        for (int x = disc[y].first; x <= disc[y].last; ++x)
            discGradients.push_back(gradient.At(y, x));
    if (discGradients.empty())
        return false;
    const int median = MedianGradient(discGradients);

    std::vector<PatchPixel> dark;
    Mask& mask = detection.mask;
    mask = DarkPixels(image, colours, window, dark);
    firstStageEnd = ClockMilliseconds(timing);

    GrowAlongEdges(mask, gradient, median, std::move(dark));
    // M0, the pixels that get jitter: the wire pixels of the disc; the rest of the patch is
    // neither filled nor used.
    std::vector<PatchPixel>& wire = detection.wire;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &mask.At(0, y);
        std::fill(row, row + disc[y].first, kOutsideDisc);
        std::fill(row + disc[y].last + 1, row + width, kOutsideDisc);
        for (int x = disc[y].first; x <= disc[y].last; ++x)
            if (row[x] == kWire)
                wire.push_back({x, y});
    }

    return true;
}

} // namespace

std::vector<PatchPixel> FindWire(const CxImage& image, int window, int border) {
    Detection detection;
    long firstStageEnd = 0;
    if (!Detect(image, window, border, detection, firstStageEnd, nullptr))
        return {};
    return std::move(detection.wire);
}

bool RemoveWire(CxImage& image, WireMode mode, int window, int border, std::string* timing,
                WireJitterRandom& random) {
    const long start = ClockMilliseconds(timing);
    Detection detection;
    long firstStageEnd = 0;
    if (!Detect(image, window, border, detection, firstStageEnd, timing))
        return false;
    auto& [colours, mask, wire] = detection;
    const int width = image.Width();
    const int height = image.Height();

    AppendSeconds(timing, "First stage = %.3lf sec\n", firstStageEnd - start);
    if (mode == WireMode::Mark) {
        for (const auto [x, y] : wire)
            image.SetPixel(x, y, {255, 0, 0, 255});
        return true;
    }

    // Only pixels at least `border` from the edges can be filled.
    std::vector<PatchPixel> waiting;
    for (const PatchPixel point : wire) {
        const auto [x, y] = point;
        if (x >= border && x <= width - border - 1 && y >= border && y <= height - border - 1)
            waiting.push_back(point);
    }
    KnownColumnSums known(mask, colours, border, waiting);
    while (FillSweep(image, colours, mask, known, border, waiting) > 0) {
    }

    std::uniform_int_distribution<int> jitter(-2, 2);
    for (const auto [x, y] : wire) {
        const int d = jitter(random);
        const Rgba& c = colours.At(x, y);
        image.SetPixel(x, y,
                       {ClampChannel(c.red + d), ClampChannel(c.green + d),
                        ClampChannel(c.blue + d), c.alpha});
    }

    const long end = ClockMilliseconds(timing);
    AppendSeconds(timing, "Second stage = %.3lf sec\n", end - firstStageEnd);
    AppendSeconds(timing, "Total time = %.3lf sec\n", end - start);
    return true;
}
