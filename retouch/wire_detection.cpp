#include "retouch/wire_detection.h"

#include "core/kth_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// A pixel is dark at least this many gray levels below its local mean.
constexpr int kDarkOffset = -4;
// The dark pixels grow along strong edges this many times.
constexpr int kGrowthPasses = 3;

constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                   {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

// The column parts of the Sobel kernels for columns first..last of a row, per channel: smooth
// is below + 2 centre + above, rise is above - below. The restrict qualifiers promise that the
// six planes overlap neither each other nor the colours, which lets the loop be vectorized;
// inlined into GradientRow's copies, it is vectorized as each of them is.
[[gnu::always_inline]] inline void
ColumnParts(const Rgba* __restrict below, const Rgba* __restrict centre,
            const Rgba* __restrict above, int first, int last, int* __restrict smoothRed,
            int* __restrict smoothGreen, int* __restrict smoothBlue, int* __restrict riseRed,
            int* __restrict riseGreen, int* __restrict riseBlue) {
    for (int x = first; x <= last; ++x) {
        smoothRed[x] = below[x].red + 2 * centre[x].red + above[x].red;
        smoothGreen[x] = below[x].green + 2 * centre[x].green + above[x].green;
        smoothBlue[x] = below[x].blue + 2 * centre[x].blue + above[x].blue;
        riseRed[x] = above[x].red - below[x].red;
        riseGreen[x] = above[x].green - below[x].green;
        riseBlue[x] = above[x].blue - below[x].blue;
    }
}

// The magnitude for columns left..right of the row `centre`, between the rows `below` and
// `above`, into `out`; `parts` holds six rows of `width` for the column parts. The Sobel
// kernels split into the column parts and a row part: gx = smooth(x+1) - smooth(x-1) and
// gy = rise(x-1) + 2 rise(x) + rise(x+1). Same integers, fewer reads. Kept apart so that the
// loops are vectorized, twice as wide where the processor has AVX2.
__attribute__((target_clones("avx2", "default"))) void
GradientRow(const Rgba* below, const Rgba* centre, const Rgba* above, int left, int right,
            int width, int* parts, std::int16_t* __restrict out) {
    int* smooth[3] = {parts, parts + width, parts + 2 * width};
    int* rise[3] = {parts + 3 * width, parts + 4 * width, parts + 5 * width};
    ColumnParts(below, centre, above, left - 1, right + 1, smooth[0], smooth[1], smooth[2], rise[0],
                rise[1], rise[2]);
    for (int x = left; x <= right; ++x) {
        auto squares = [&](int k) {
            const int gx = smooth[k][x + 1] - smooth[k][x - 1];
            const int gy = rise[k][x - 1] + 2 * rise[k][x] + rise[k][x + 1];
            return gx * gx + gy * gy;
        };
        const int sum = squares(0) + squares(1) + squares(2);
        out[x] = static_cast<std::int16_t>(std::sqrt(double(sum)) + 0.5); // truncated
    }
}

// The gray values (GrayOf) of `count` colours, as floats: kept apart so that the loop is
// vectorized, twice as wide where the processor has AVX2.
__attribute__((target_clones("avx2", "default"))) void
GrayValues(const Rgba* __restrict colours, std::size_t count, float* __restrict grays) {
    for (std::size_t i = 0; i < count; ++i)
        grays[i] = static_cast<float>(
            (306 * colours[i].red + 601 * colours[i].green + 117 * colours[i].blue) >> 10);
}

// Rows of a summed-area table from `rows` rows of gray values, the first of them at `table`,
// the row below it already summed. Each row's running sum waits on its own last addition;
// several rows at a time keep as many such chains going at once. Each cell gets the same
// additions in the same order as row by row.
constexpr int kTableRows = 4;
template <int rows> void SumRows(const float* grays, int width, std::size_t stride, float* table) {
    std::array<float, rows> running{};
    for (int x = 0; x < width; ++x) {
        float below = (table - stride)[x];
        // Unrolled (kTableRows times at most), so that the running sums stay in registers.
#pragma GCC unroll 4
        for (int i = 0; i < rows; ++i) {
            running[i] += grays[static_cast<std::size_t>(i) * width + x];
            below = table[i * stride + x] = below + running[i];
        }
    }
}

// BoxMean over a plane of gray values, `width` to a row.
void BoxMean(const std::vector<float>& grays, int width, int height, int window, FloatGrid& grid) {
    const int h = window / 2;

    // Summed-area table of gray values, in single precision as the thresholds were tuned. A row
    // and a column of zeros in front stand for the terms left of and below the picture, which
    // count as 0: the sums come out the same, without a test per term.
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    // Kept from call to call, as the detection's own memory is; only the zeros in front need
    // setting, the sums fill the rest.
    thread_local std::vector<float> keptTable;
    std::vector<float>& table = keptTable;
    table.resize(stride * (height + 1));
    std::fill(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(stride), 0.0f);
    for (int y = 1; y <= height; ++y)
        table[y * stride] = 0.0f;
    auto sat = [&](int x, int y) { return table.data() + (y + 1) * stride + (x + 1); };
    const float* gray = grays.data();
    int y = 0;
    for (; y + kTableRows <= height; y += kTableRows)
        SumRows<kTableRows>(gray + static_cast<std::size_t>(y) * width, width, stride, sat(0, y));
    for (; y < height; ++y)
        SumRows<1>(gray + static_cast<std::size_t>(y) * width, width, stride, sat(0, y));

    grid.Resize(height, width);
    const float area = static_cast<float>(window * window);
    for (int y = h; y <= height - h - 1; ++y) {
        const float* top = sat(0, y + h);
        const float* bottom = sat(0, y - h - 1);
        float* out = &grid.At(y, 0);
        for (int x = h; x <= width - h - 1; ++x) {
            const float sum = top[x + h] - bottom[x + h] - top[x - h - 1] + bottom[x - h - 1];
            out[x] = static_cast<float>(static_cast<int>(sum / area)); // truncated
        }
    }
}

void ReadGrays(const PixelBuffer& colours, std::vector<float>& grays) {
    grays.resize(colours.colours.size());
    GrayValues(colours.colours.data(), grays.size(), grays.data());
}

// The disc of `radius` around the patch's centre, into `disc`. Inside means
// sqrt(dx^2 + dy^2) <= radius, which for integers is dx^2 + dy^2 <= radius^2.
void DiscOf(int width, int height, int radius, std::vector<ColumnSpan>& disc) {
    disc.assign(height, ColumnSpan{});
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

// The pixels no more than `reach` steps (across, along or diagonally) from the disc, row by
// row, into `near`.
void NearDisc(const std::vector<ColumnSpan>& disc, int reach, int width,
              std::vector<ColumnSpan>& near) {
    const int height = static_cast<int>(disc.size());
    near.resize(height);
    for (int row = 0; row < height; ++row) {
        ColumnSpan span{width, -1};
        for (int y = std::max(row - reach, 0); y <= std::min(row + reach, height - 1); ++y) {
            if (disc[y].first <= disc[y].last) {
                span.first = std::min(span.first, std::max(disc[y].first - reach, 0));
                span.last = std::max(span.last, std::min(disc[y].last + reach, width - 1));
            }
        }
        near[row] = span;
    }
}

// Marks the pixels at least 4 gray levels darker than their local mean (those an adaptive
// threshold with offset -4 turns black, read back as gray below 128) within the growth passes'
// reach of the disc, and lists them in row order. The rest of the patch is marked
// OutsideDisc: the growth passes carry no mark from farther out into the disc.
void MarkDark(const CxImage& image, int window, WireDetection& detection) {
    const PixelBuffer& colours = detection.colours;
    const int width = colours.width;
    const int height = colours.height;
    const std::size_t count = colours.colours.size();
    ReadGrays(colours, detection.grays);
    BoxMean(detection.grays, width, height, window, detection.means);

    auto markOf = [&](Rgba colour) {
        return StoredGray(image, colour) >= 128 ? WireMark::Known : WireMark::Wire;
    };
    const WireMark blackMark = markOf({0, 0, 0, 255});
    const WireMark whiteMark = markOf({255, 255, 255, 255});
    WireMask& mask = detection.mask;
    mask.width = width;
    mask.height = height;
    mask.marks.assign(count, WireMark::OutsideDisc);
    detection.dark.clear();
    NearDisc(detection.disc, kGrowthPasses, width, detection.nearDisc);
    for (int y = 0; y < height; ++y) {
        const auto [left, right] = detection.nearDisc[y];
        const std::size_t row = static_cast<std::size_t>(y) * width;
        const float* mean = detection.means.cells.data() + row;
        WireMark* mark = mask.marks.data() + row;
        const float* gray = detection.grays.data() + row;
        for (int x = left; x <= right; ++x)
            mark[x] = ThresholdBlackens(mean[x], static_cast<int>(gray[x]), kDarkOffset)
                          ? blackMark
                          : whiteMark;
        for (int x = left; x <= right; ++x)
            if (mark[x] == WireMark::Wire)
                detection.dark.push_back({x, y});
    }
}

// The upper median of the disc's gradients, small non-negative integers: counting them finds
// it. None for an empty disc.
std::optional<int> MedianGradient(const GradientGrid& gradient, const std::vector<ColumnSpan>& disc,
                                  std::vector<int>& counts) {
    int largest = -1;
    std::size_t count = 0;
    for (int y = 0; y < gradient.rows; ++y) {
        for (int x = disc[y].first; x <= disc[y].last; ++x)
            largest = std::max(largest, static_cast<int>(gradient.At(y, x)));
        count += static_cast<std::size_t>(std::max(disc[y].last - disc[y].first + 1, 0));
    }
    if (count == 0)
        return std::nullopt;
    counts.assign(static_cast<std::size_t>(largest) + 1, 0);
    for (int y = 0; y < gradient.rows; ++y)
        for (int x = disc[y].first; x <= disc[y].last; ++x)
            ++counts[gradient.At(y, x)];
    return KthInHistogram(counts, count / 2);
}

} // namespace

void ColourGradient(const CxImage& image, GradientGrid& grid) {
    PixelBuffer colours;
    ReadPixels(image, colours);
    ColourGradient(colours, grid,
                   std::vector<ColumnSpan>(image.Height(), ColumnSpan{0, image.Width() - 1}));
}

void ColourGradient(const PixelBuffer& colours, GradientGrid& grid,
                    const std::vector<ColumnSpan>& spans) {
    const int width = colours.width;
    const int height = colours.height;
    grid.rows = height;
    grid.cols = width;
    grid.cells.assign(static_cast<std::size_t>(width) * height, 0);

    // Kept from call to call, as the detection's own memory is.
    thread_local std::vector<int> keptParts;
    std::vector<int>& parts = keptParts;
    parts.resize(6 * static_cast<std::size_t>(width));
    for (int y = 1; y <= height - 2; ++y) {
        const int left = std::max(spans[y].first, 1);
        const int right = std::min(spans[y].last, width - 2);
        if (left <= right)
            GradientRow(&colours.At(0, y - 1), &colours.At(0, y), &colours.At(0, y + 1), left,
                        right, width, parts.data(),
                        grid.cells.data() + static_cast<std::size_t>(y) * width);
    }
}

void BoxMean(const CxImage& image, int window, FloatGrid& grid) {
    PixelBuffer colours;
    ReadPixels(image, colours);
    BoxMean(colours, window, grid);
}

void BoxMean(const PixelBuffer& colours, int window, FloatGrid& grid) {
    std::vector<float> grays;
    ReadGrays(colours, grays);
    BoxMean(grays, colours.width, colours.height, window, grid);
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

bool MarkDarkPixels(const CxImage& image, int window, int border, WireDetection& detection) {
    const int width = image.Width();
    const int height = image.Height();
    if (!image.HasPixels() || width == 0 || height == 0)
        return false;

    const int radius = width / 2 - std::max(window / 2, border);
    DiscOf(width, height, radius, detection.disc);

    ReadPixels(image, detection.colours);
    // Growth can reach the disc only from two pixels beyond it: the gradient is needed no
    // farther out.
    GradientGrid& gradient = detection.gradient;
    NearDisc(detection.disc, kGrowthPasses - 1, width, detection.nearDisc);
    ColourGradient(detection.colours, gradient, detection.nearDisc);
    const auto median = MedianGradient(gradient, detection.disc, detection.gradientCounts);
    if (!median)
        return false;
    detection.medianGradient = *median;

    MarkDark(image, window, detection);
    return true;
}

void GrowAlongEdges(WireDetection& detection) {
    // A pixel next to a wire pixel joins the wire when its edge is stronger than the median.
    // Each pass reads the mask as it began, so a pixel joining in one pass lets its neighbours
    // join only in the next. A pixel that failed to join next to an older wire pixel fails
    // again (the test depends on the pixel alone), so each pass need only look around the
    // pixels that joined in the one before, starting from the dark pixels.
    WireMask& mask = detection.mask;
    const int width = mask.width;
    const int height = mask.height;
    WireMark* marks = mask.marks.data();
    const std::int16_t* strength = detection.gradient.cells.data();
    const int median = detection.medianGradient;
    std::vector<PatchPixel>& joined = detection.dark;
    std::vector<PatchPixel>& joining = detection.joining;
    for (int pass = 0; pass < kGrowthPasses; ++pass) {
        joining.clear();
        for (const auto [x, y] : joined) {
            for (const auto& d : kNeighbours) {
                const int nx = x + d[0];
                const int ny = y + d[1];
                if (nx < 1 || nx > width - 2 || ny < 1 || ny > height - 2)
                    continue;
                const std::size_t cell = static_cast<std::size_t>(ny) * width + nx;
                if (marks[cell] != WireMark::Wire && strength[cell] > median) {
                    marks[cell] = WireMark::Wire;
                    joining.push_back({nx, ny});
                }
            }
        }
        std::swap(joined, joining);
    }

    // M0, the pixels that get jitter: the wire pixels of the disc; the rest of the patch is
    // neither filled nor used.
    detection.wire.clear();
    for (int y = 0; y < height; ++y) {
        const ColumnSpan& row = detection.disc[y];
        WireMark* rowMarks = &mask.At(0, y);
        std::fill(rowMarks, rowMarks + row.first, WireMark::OutsideDisc);
        std::fill(rowMarks + row.last + 1, rowMarks + width, WireMark::OutsideDisc);
        for (int x = row.first; x <= row.last; ++x)
            if (rowMarks[x] == WireMark::Wire)
                detection.wire.push_back({x, y});
    }
}

std::vector<PatchPixel> FindWire(const CxImage& image, int window, int border) {
    WireDetection detection;
    if (!MarkDarkPixels(image, window, border, detection))
        return {};
    GrowAlongEdges(detection);
    return std::move(detection.wire);
}
