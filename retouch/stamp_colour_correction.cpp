#include "retouch/stamp_colour_correction.h"

#include "core/kth_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// One plane's gray values and mask bits, read once, indexed like the container.
struct PlaneValues {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> gray;
    std::vector<std::uint8_t> mask;

    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

PlaneValues ReadPlane(const CxImage& plane) {
    PlaneValues values{plane.Width(), plane.Height(), {}, {}};
    const std::size_t size = static_cast<std::size_t>(values.width) * values.height;
    values.gray.resize(size);
    values.mask.assign(size, 0);
    for (int y = 0; y < values.height; ++y) {
        for (int x = 0; x < values.width; ++x) {
            values.gray[values.Index(x, y)] = plane.PixelGray(x, y);
            if (plane.HasPasteMask())
                values.mask[values.Index(x, y)] = plane.MaskBit(x, y) == 1;
        }
    }
    return values;
}

// The upper median of the masked values of the square. A lattice point is masked, so its
// window counts at least itself.
double WindowMedian(const PlaneValues& plane, int px, int py, int h) {
    std::array<int, 256> histogram{};
    int n = 0;
    for (int y = std::max(py - h, 0); y <= std::min(py + h, plane.height - 1); ++y) {
        for (int x = std::max(px - h, 0); x <= std::min(px + h, plane.width - 1); ++x) {
            const std::size_t i = plane.Index(x, y);
            if (plane.mask[i]) {
                ++histogram[plane.gray[i]];
                ++n;
            }
        }
    }
    return KthInHistogram(histogram, static_cast<std::size_t>(n / 2));
}

struct LatticePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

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
    thread_local WeightTable table;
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

// Fills one grid per plane; all planes share the mask of the first, so they share the
// lattice, the weights and the weight sums. Each cell's sums still run over the lattice in
// order, exactly as a plane on its own would get them.
void MedianFields(std::span<const PlaneValues> planes, int b, int window,
                  std::span<FloatGrid> grids) {
    const PlaneValues& first = planes[0];
    const int width = first.width;
    const int height = first.height;
    const int cx = width / 2;
    const int cy = height / 2;
    // A step below 1 would never advance; small discs get a lattice of every pixel instead.
    const int step = std::max(b / 3, 1);
    const int h = window / 2;
    for (FloatGrid& grid : grids) {
        grid.Resize(height, width);
        grid.Fill(0.0f);
    }

    std::vector<LatticePoint> lattice;
    for (int y = cy - b; y <= cy + b; y += step)
        for (int x = cx - b; x <= cx + b; x += step)
            if (x >= 0 && y >= 0 && x < width && y < height && first.mask[first.Index(x, y)])
                lattice.push_back({x, y});
    if (lattice.empty() || h > height - h - 1 || h > width - h - 1)
        return;
    std::vector<std::vector<double>> medians(planes.size());
    for (std::size_t p = 0; p < planes.size(); ++p)
        for (const LatticePoint& k : lattice)
            medians[p].push_back(WindowMedian(planes[p], k.x, k.y, h));

    int reachY = 0;
    int reachX = 0;
    for (const LatticePoint& k : lattice) {
        reachY = std::max({reachY, std::abs(k.y - h), std::abs(height - h - 1 - k.y)});
        reachX = std::max({reachX, std::abs(k.x - h), std::abs(width - h - 1 - k.x)});
    }
    const WeightTable& weights = WeightsFor(reachY, reachX, step);
    const int rowLength = 2 * reachX + 1;

    std::vector<double> num(planes.size() * width);
    std::vector<double> den(width);
    for (int y = h; y <= height - h - 1; ++y) {
        // Only the run of masked cells of this row needs sums.
        int xBegin = width - h;
        int xEnd = h;
        for (int x = h; x <= width - h - 1; ++x) {
            if (first.mask[first.Index(x, y)]) {
                xBegin = std::min(xBegin, x);
                xEnd = x + 1;
            }
        }
        if (xBegin >= xEnd)
            continue;
        std::fill(num.begin(), num.end(), 0.0);
        std::fill(den.begin(), den.end(), 0.0);
        for (std::size_t k = 0; k < lattice.size(); ++k) {
            const double* w = weights.mirrored.data() +
                              static_cast<std::size_t>(std::abs(y - lattice[k].y)) * rowLength +
                              reachX - lattice[k].x;
            for (int x = xBegin; x < xEnd; ++x)
                den[x] += w[x];
            for (std::size_t p = 0; p < planes.size(); ++p) {
                const double median = medians[p][k];
                double* planeNum = num.data() + p * width;
                for (int x = xBegin; x < xEnd; ++x)
                    planeNum[x] += w[x] * median;
            }
        }
        for (int x = xBegin; x < xEnd; ++x)
            if (first.mask[first.Index(x, y)])
                for (std::size_t p = 0; p < planes.size(); ++p)
                    grids[p].At(y, x) = static_cast<float>(num[p * width + x] / den[x]);
    }
}

// The red, green and blue planes of `image` (a plane's gray value is its channel value), each
// masked with the target's mask.
void MaskedPlanes(const CxImage& image, const CxImage& target, std::array<PlaneValues, 3>& planes) {
    const int width = image.Width();
    const int height = image.Height();
    for (PlaneValues& plane : planes) {
        plane.width = width;
        plane.height = height;
        plane.gray.resize(static_cast<std::size_t>(width) * height);
        plane.mask.resize(plane.gray.size());
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.RowPointer(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = planes[0].Index(x, y);
            const Rgba c = image.IsPalette()
                               ? image.PaletteColor(row[x])
                               : Rgba{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
            planes[0].gray[i] = c.red;
            planes[1].gray[i] = c.green;
            planes[2].gray[i] = c.blue;
            const std::uint8_t bit = target.MaskBit(x, y) == 1;
            planes[0].mask[i] = planes[1].mask[i] = planes[2].mask[i] = bit;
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

std::uint8_t ClampChannel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

void MedianField(const CxImage& plane, int b, int window, FloatGrid& grid) {
    const PlaneValues values = ReadPlane(plane);
    MedianFields(std::span(&values, 1), b, window, std::span(&grid, 1));
}

void CorrectStampColours(const CxImage& target, CxImage& pattern, int a, int b) {
    if (!target.HasPixels() || !target.HasPasteMask() || target.Width() != pattern.Width() ||
        target.Height() != pattern.Height())
        return;
    const int window = 2 * a + 1;
    // Kept from call to call: the Stamp tool corrects at every pointer move. Each is looked up
    // once here: a thread_local costs a lookup at every use.
    thread_local std::array<PlaneValues, 3> keptPlanes;
    thread_local std::array<FloatGrid, 3> keptTargetFields;
    thread_local std::array<FloatGrid, 3> keptPatternFields;
    std::array<PlaneValues, 3>& planes = keptPlanes;
    std::array<FloatGrid, 3>& targetFields = keptTargetFields;
    std::array<FloatGrid, 3>& patternFields = keptPatternFields;
    MaskedPlanes(target, target, planes);
    MedianFields(planes, b, window, targetFields);
    MaskedPlanes(pattern, target, planes);
    MedianFields(planes, b, window, patternFields);

    for (int y = 0; y < pattern.Height(); ++y) {
        for (int x = 0; x < pattern.Width(); ++x) {
            auto shift = [&](int c) {
                return FieldShift(patternFields[c].At(y, x), targetFields[c].At(y, x));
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
