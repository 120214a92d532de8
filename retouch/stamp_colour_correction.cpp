#include "retouch/stamp_colour_correction.h"

#include "core/kth_value.h"
#include "retouch/pixel_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// Byte planes of one size read once, indexed like the container (row 0 at the bottom), and
// the one mask that says which of their pixels count.
struct MaskedPlanes {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> mask;
    std::vector<std::vector<std::uint8_t>> planes;

    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
    // Keeps the memory of earlier calls; the contents are left to the caller.
    void Resize(int newWidth, int newHeight, std::size_t count) {
        width = newWidth;
        height = newHeight;
        const std::size_t size = static_cast<std::size_t>(width) * height;
        mask.resize(size);
        planes.resize(count);
        for (std::vector<std::uint8_t>& plane : planes)
            plane.resize(size);
    }
};

struct LatticePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The upper median of each plane's masked values in the square of half side h around the
// lattice point, into medians[0..planes): one pass counts them all. A lattice point is masked,
// so its square counts at least itself.
void WindowMedians(const MaskedPlanes& values, LatticePoint point, int h,
                   std::vector<std::array<int, 256>>& histograms, double* medians) {
    for (std::array<int, 256>& histogram : histograms)
        histogram.fill(0);
    const std::size_t count = values.planes.size();
    const int left = std::max(point.x - h, 0);
    const int right = std::min(point.x + h, values.width - 1);
    int n = 0;
    for (int y = std::max(point.y - h, 0); y <= std::min(point.y + h, values.height - 1); ++y) {
        for (int x = left; x <= right; ++x) {
            const std::size_t i = values.Index(x, y);
            if (!values.mask[i])
                continue;
            for (std::size_t p = 0; p < count; ++p)
                ++histograms[p][values.planes[p][i]];
            ++n;
        }
    }
    for (std::size_t p = 0; p < count; ++p)
        medians[p] = KthInHistogram(histograms[p], static_cast<std::size_t>(n / 2));
}

// weight(i, j) = exp(-sqrt(i^2 + j^2) / step) for 0 <= i <= reachY and |j| <= reachX: the
// distances that occur between a cell of the band and a lattice point. Each row i is laid out
// for j = -reachX..reachX, so that a run of cells along x reads one contiguous run of weights.
struct WeightTable {
    int reachY = -1;
    int reachX = -1;
    int step = 0;
    std::vector<double> mirrored;
};

// The Stamp tool asks for the same table at every preview: keep the last one.
const WeightTable& WeightsFor(int reachY, int reachX, int step) {
    thread_local WeightTable kept;
    WeightTable& table = kept;
    if (table.reachY == reachY && table.reachX == reachX && table.step == step)
        return table;
    const int rowLength = 2 * reachX + 1;
    table.mirrored.assign(static_cast<std::size_t>(reachY + 1) * rowLength, 0.0);
    for (int i = 0; i <= reachY; ++i) {
        double* row = table.mirrored.data() + static_cast<std::size_t>(i) * rowLength + reachX;
        for (int j = 0; j <= reachX; ++j)
            row[j] = row[-j] = std::exp(-std::sqrt(double(i * i + j * j)) / step);
    }
    table.reachY = reachY;
    table.reachX = reachX;
    table.step = step;
    return table;
}

// Adds one lattice point to the sums of cells first..end-1 of a row: its weights to `totals`,
// and its weights times its median of each plane to that plane's `sums` (planes `stride`
// apart). Kept apart so that the loops are vectorized, four cells at a time where the
// processor has AVX2; each cell's sums take the same additions in the same order either way.
__attribute__((target_clones("avx2", "default"))) void
AddLatticePoint(const double* __restrict weights, const double* __restrict medians,
                std::size_t planes, int first, int end, std::size_t stride,
                double* __restrict totals, double* __restrict sums) {
    for (int x = first; x < end; ++x)
        totals[x] += weights[x];
    for (std::size_t p = 0; p < planes; ++p) {
        const double median = medians[p];
        double* planeSums = sums + p * stride;
        for (int x = first; x < end; ++x)
            planeSums[x] += weights[x] * median;
    }
}

// Fills one grid per plane. The planes share the mask, so they share the lattice, the weights
// and the weight totals; each cell's sums still run over the lattice in order, exactly as a
// plane on its own would get them.
void MedianFields(const MaskedPlanes& values, int latticeRadius, int window,
                  std::span<FloatGrid> grids) {
    const int width = values.width;
    const int height = values.height;
    const int cx = width / 2;
    const int cy = height / 2;
    // A step below 1 would never advance; small discs get a lattice of every pixel instead.
    const int step = std::max(latticeRadius / 3, 1);
    const int h = window / 2;
    for (FloatGrid& grid : grids)
        grid.Resize(height, width);

    std::vector<LatticePoint> lattice;
    for (int y = cy - latticeRadius; y <= cy + latticeRadius; y += step)
        for (int x = cx - latticeRadius; x <= cx + latticeRadius; x += step)
            if (x >= 0 && y >= 0 && x < width && y < height && values.mask[values.Index(x, y)])
                lattice.push_back({x, y});
    if (lattice.empty() || h > height - h - 1 || h > width - h - 1)
        return;
    const std::size_t planes = values.planes.size();
    // Lattice point k's median of plane p at k * planes + p.
    std::vector<double> medians(lattice.size() * planes);
    std::vector<std::array<int, 256>> histograms(planes);
    for (std::size_t k = 0; k < lattice.size(); ++k)
        WindowMedians(values, lattice[k], h, histograms, medians.data() + k * planes);

    int reachY = 0;
    int reachX = 0;
    for (const LatticePoint& k : lattice) {
        reachY = std::max({reachY, std::abs(k.y - h), std::abs(height - h - 1 - k.y)});
        reachX = std::max({reachX, std::abs(k.x - h), std::abs(width - h - 1 - k.x)});
    }
    const WeightTable& weights = WeightsFor(reachY, reachX, step);
    const int rowLength = 2 * reachX + 1;

    std::vector<double> sums(planes * width);
    std::vector<double> totals(width);
    for (int y = h; y <= height - h - 1; ++y) {
        // Only the run of masked cells of this row needs sums.
        const std::uint8_t* mask = values.mask.data() + values.Index(0, y);
        int xBegin = width - h;
        int xEnd = h;
        for (int x = h; x <= width - h - 1; ++x) {
            if (mask[x]) {
                xBegin = std::min(xBegin, x);
                xEnd = x + 1;
            }
        }
        if (xBegin >= xEnd)
            continue;
        std::fill(sums.begin(), sums.end(), 0.0);
        std::fill(totals.begin(), totals.end(), 0.0);
        for (std::size_t k = 0; k < lattice.size(); ++k) {
            const double* w = weights.mirrored.data() +
                              static_cast<std::size_t>(std::abs(y - lattice[k].y)) * rowLength +
                              reachX - lattice[k].x;
            AddLatticePoint(w, medians.data() + k * planes, planes, xBegin, xEnd, width,
                            totals.data(), sums.data());
        }
        for (int x = xBegin; x < xEnd; ++x)
            if (mask[x])
                for (std::size_t p = 0; p < planes; ++p)
                    grids[p].At(y, x) = static_cast<float>(sums[p * width + x] / totals[x]);
    }
}

// The red, green and blue planes of `image` (a plane's gray value is its channel value) into
// planes first..first + 2.
void ReadChannels(const CxImage& image, MaskedPlanes& values, std::size_t first) {
    const bool palette = image.IsPalette();
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.RowPointer(y);
        const std::size_t start = values.Index(0, y);
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba c = palette ? image.PaletteColor(row[x])
                                   : Rgba{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
            values.planes[first][start + x] = c.red;
            values.planes[first + 1][start + x] = c.green;
            values.planes[first + 2][start + x] = c.blue;
        }
    }
}

// The pattern's field less the target's, truncated toward zero. Double precision truncates
// exactly as any wider one (the x87's extended precision costs a control word switch per
// value): a field is 0 or a weighted mean of byte medians whose weights lie within e^-15 of
// each other, so not below about 1e-8, and the difference of two such values is either exact
// in double or too far below a whole number for its rounding to reach it.
int FieldShift(float pattern, float target) {
    return static_cast<int>(static_cast<double>(pattern) - static_cast<double>(target));
}

} // namespace

void MedianField(const CxImage& plane, int latticeRadius, int window, FloatGrid& grid) {
    MaskedPlanes values;
    values.Resize(plane.Width(), plane.Height(), 1);
    for (int y = 0; y < values.height; ++y) {
        for (int x = 0; x < values.width; ++x) {
            values.planes[0][values.Index(x, y)] = plane.PixelGray(x, y);
            values.mask[values.Index(x, y)] = plane.HasPasteMask() && plane.MaskBit(x, y) == 1;
        }
    }
    MedianFields(values, latticeRadius, window, std::span(&grid, 1));
}

void CorrectStampColours(const CxImage& target, CxImage& pattern, int contextWidth,
                         int discRadius) {
    if (!target.HasPixels() || !target.HasPasteMask() || target.Width() != pattern.Width() ||
        target.Height() != pattern.Height())
        return;
    // Kept from call to call: the Stamp tool corrects at every pointer move. Each is looked up
    // once here: a thread_local costs a lookup at every use.
    thread_local MaskedPlanes keptValues;
    thread_local std::array<FloatGrid, 6> keptFields;
    MaskedPlanes& values = keptValues;
    std::array<FloatGrid, 6>& fields = keptFields;

    // The target's channels in planes 0..2, the pattern's in 3..5; only the target's mask
    // counts.
    const int width = target.Width();
    const int height = target.Height();
    values.Resize(width, height, 6);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            values.mask[values.Index(x, y)] = target.MaskBit(x, y) == 1;
    ReadChannels(target, values, 0);
    ReadChannels(pattern, values, 3);
    MedianFields(values, discRadius, 2 * contextWidth + 1, fields);

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto shift = [&](int c) {
                return FieldShift(fields[3 + c].At(y, x), fields[c].At(y, x));
            };
            const int dr = shift(0), dg = shift(1), db = shift(2);
            if (dr == 0 && dg == 0 && db == 0)
                continue; // the colour stays as it is
            const Rgba colour = pattern.PixelColor(x, y);
            pattern.SetPixel(x, y,
                             {ClampChannel(colour.red - dr), ClampChannel(colour.green - dg),
                              ClampChannel(colour.blue - db), colour.alpha});
        }
    }
}
