#include "retouch/wire_removal.h"

#include "retouch/patch.h"
#include "retouch/pixel_buffer.h"
#include "retouch/wire_detection.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Every wire pixel gets one random change of all three channels, up to this many levels
// either way.
constexpr int kJitter = 2;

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

// For each pixel of the box the waiting pixels span, the sums of red, green, blue and count of
// the known pixels among the 2 border + 1 pixels of its column centred on it, so that a
// window's sums take 2 border + 1 reads. Kept up to date as pixels become known. Only the box
// is kept: the windows of the waiting pixels read nothing else.
class KnownColumnSums {
public:
    // Starts over for a patch, in the memory of the patches before.
    void Start(const WireMask& mask, const PixelBuffer& colours, int border,
               const std::vector<PatchPixel>& waiting) {
        border_ = border;
        left_ = width_ = bottom_ = height_ = 0;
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

        running_.assign(width_, Sums{});
        auto addRow = [&](int row, int sign) {
            AddKnownRow(mask.marks.data() + static_cast<std::size_t>(row) * mask.width + left_,
                        &colours.At(left_, row), width_, sign, running_.data());
        };
        for (int row = bottom - border; row <= bottom + border; ++row)
            addRow(row, 1);
        for (int row = bottom; row <= top; ++row) {
            if (row > bottom) {
                addRow(row + border, 1);
                addRow(row - border - 1, -1);
            }
            std::copy(running_.begin(), running_.end(), sums_.begin() + Index(left_, row));
        }
    }

    // A pixel became known with this colour.
    void Add(int x, int y, Rgba colour) {
        if (x < left_ || x >= left_ + width_)
            return;
        const int first = std::max(y - border_, bottom_);
        const int last = std::min(y + border_, bottom_ + height_ - 1);
        Sums* column = sums_.data() + Index(x, first);
        for (int row = first; row <= last; ++row, column += width_)
            column->Add(colour, 1);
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
    static void AddKnownRow(const WireMark* __restrict mask, const Rgba* __restrict colours,
                            int count, int sign, Sums* __restrict running) {
        for (int x = 0; x < count; ++x) {
            const int weight = (mask[x] == WireMark::Known) * sign;
            running[x].red += weight * colours[x].red;
            running[x].green += weight * colours[x].green;
            running[x].blue += weight * colours[x].blue;
            running[x].count += weight;
        }
    }

    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y - bottom_) * width_ + (x - left_);
    }

    int border_ = 0;
    int left_ = 0;
    int width_ = 0;
    int bottom_ = 0;
    int height_ = 0;
    std::vector<Sums> sums_;
    std::vector<Sums> running_; // while starting: one row's sums
};

// Sets the pixel to `colour` and gives what it now holds: palette images keep the nearest
// entry. A 24-bit pixel is written in place, without the container's general path.
inline Rgba Store(CxImage& image, int x, int y, Rgba colour) {
    if (image.IsPalette()) {
        image.SetPixel(x, y, colour);
        return image.PixelColor(x, y);
    }
    std::uint8_t* pixel = image.RowPointer(y) + 3 * x;
    pixel[0] = colour.blue;
    pixel[1] = colour.green;
    pixel[2] = colour.red;
    return colour;
}

// The fill's state and memory, kept from patch to patch like the detection's.
struct WireFill {
    struct Fill {
        PatchPixel at;
        Rgba colour;
    };
    KnownColumnSums known;
    std::vector<PatchPixel> waiting;
    std::vector<PatchPixel> stillWaiting;
    std::vector<Fill> fills;
};

// One sweep over the wire pixels still waiting: every one touching a known pixel takes the
// mean of the known pixels of its window, when there are more than `border` of them. All
// reads see the patch and mask as the sweep began; the fills land together at its end.
// Returns the count filled and leaves the rest waiting.
int FillSweep(CxImage& image, PixelBuffer& colours, WireMask& mask, int border, WireFill& fill) {
    fill.fills.clear();
    fill.stillWaiting.clear();
    for (const PatchPixel point : fill.waiting) {
        const auto [x, y] = point;
        if (!mask.AnyNeighbourIs(x, y, WireMark::Known)) {
            fill.stillWaiting.push_back(point);
            continue;
        }
        int red, green, blue, n;
        fill.known.Window(x, y, red, green, blue, n);
        if (n <= border) {
            fill.stillWaiting.push_back(point);
            continue;
        }
        // trunc(sum / n + 0.5) in double precision; the value is never negative.
        auto mean = [n](int sum) { return static_cast<std::uint8_t>(double(sum) / n + 0.5); };
        fill.fills.push_back({point, {mean(red), mean(green), mean(blue), 255}});
    }
    for (const WireFill::Fill& filled : fill.fills) {
        const auto [x, y] = filled.at;
        colours.At(x, y) = Store(image, x, y, filled.colour);
        mask.At(x, y) = WireMark::Known;
        fill.known.Add(x, y, colours.At(x, y));
    }
    std::swap(fill.waiting, fill.stillWaiting);
    return static_cast<int>(fill.fills.size());
}

} // namespace

bool RemoveWire(CxImage& image, WireMode mode, int window, int border, std::string* timing,
                WireJitterRandom& random) {
    const long start = ClockMilliseconds(timing);
    // Kept from call to call: the Wire tool removes at every pointer position. Each is looked
    // up once here: a thread_local costs a lookup at every use.
    thread_local WireDetection keptDetection;
    thread_local WireFill keptFill;
    WireDetection& detection = keptDetection;
    WireFill& fill = keptFill;
    if (!MarkDarkPixels(image, window, border, detection))
        return false;
    const long firstStageEnd = ClockMilliseconds(timing);
    GrowAlongEdges(detection);
    PixelBuffer& colours = detection.colours;
    WireMask& mask = detection.mask;
    const std::vector<PatchPixel>& wire = detection.wire;
    const int width = image.Width();
    const int height = image.Height();

    AppendSeconds(timing, "First stage = %.3lf sec\n", firstStageEnd - start);
    if (mode == WireMode::Mark) {
        for (const auto [x, y] : wire)
            image.SetPixel(x, y, {255, 0, 0, 255});
        return true;
    }

    // Only pixels at least `border` from the edges can be filled.
    fill.waiting.clear();
    for (const PatchPixel point : wire) {
        const auto [x, y] = point;
        if (x >= border && x <= width - border - 1 && y >= border && y <= height - border - 1)
            fill.waiting.push_back(point);
    }
    fill.known.Start(mask, colours, border, fill.waiting);
    while (FillSweep(image, colours, mask, border, fill) > 0) {
    }

    std::uniform_int_distribution<int> jitter(-kJitter, kJitter);
    for (const auto [x, y] : wire) {
        const int d = jitter(random);
        const Rgba& c = colours.At(x, y);
        Store(image, x, y,
              {ClampChannel(c.red + d), ClampChannel(c.green + d), ClampChannel(c.blue + d), 255});
    }

    const long end = ClockMilliseconds(timing);
    AppendSeconds(timing, "Second stage = %.3lf sec\n", end - firstStageEnd);
    AppendSeconds(timing, "Total time = %.3lf sec\n", end - start);
    return true;
}
