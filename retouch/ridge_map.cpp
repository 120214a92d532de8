#include "retouch/ridge_map.h"

#include "retouch/gaussian_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kTile = RidgeMap::kTile;
constexpr std::array<float, 3> kScales = {1.0F, 1.6F, 2.5F};
// The widest kernel's reach: three standard deviations of the largest scale.
constexpr int kMargin = 8;
constexpr int kSpan = kTile + 2 * kMargin;
// A faint wire's strength: a 1-pixel line some 20 gray levels off its background.
constexpr float kFaintWire = 8.0F;
// How much the slope of the gray values takes off: beside a step edge, at one scale from it,
// the curvature and the slope are equal, so the edge's false line cancels.
constexpr float kSlopeWeight = 1.0F;

// The tile and its margin's blue, green and red values, one plane each, the picture's edge
// pixels repeated beyond it. A wire may differ from its background in one colour more than in
// brightness: a gray cable against a deep blue evening sky is about as bright as the sky.
using ChannelPlanes = std::array<std::vector<float>, 3>;

void ReadChannels(const CxImage& picture, Point origin, ChannelPlanes& planes) {
    for (auto& plane : planes)
        plane.resize(static_cast<std::size_t>(kSpan) * kSpan);
    const int width = picture.Width();
    const int height = picture.Height();
    std::array<int, kSpan> columns{};
    for (int i = 0; i < kSpan; ++i)
        columns[i] = std::clamp(origin.x - kMargin + i, 0, width - 1);
    for (int j = 0; j < kSpan; ++j) {
        const int y = std::clamp(origin.y - kMargin + j, 0, height - 1);
        const std::size_t start = static_cast<std::size_t>(j) * kSpan;
        float* blue = planes[0].data() + start;
        float* green = planes[1].data() + start;
        float* red = planes[2].data() + start;
        if (picture.BitsPerPixel() == 24) {
            const std::uint8_t* row = picture.TopDownRow(y);
            for (int i = 0; i < kSpan; ++i) {
                const std::uint8_t* bgr = row + 3 * columns[i];
                blue[i] = bgr[0];
                green[i] = bgr[1];
                red[i] = bgr[2];
            }
        } else {
            for (int i = 0; i < kSpan; ++i) {
                const Rgba c = picture.ColourAt({columns[i], y});
                blue[i] = c.blue;
                green[i] = c.green;
                red[i] = c.red;
            }
        }
    }
}

using Kernels = GaussianKernels;

const std::array<Kernels, kScales.size()>& ScaleKernels() {
    static const std::array<Kernels, kScales.size()> kernels = {MakeGaussianKernels(kScales[0]),
                                                                MakeGaussianKernels(kScales[1]),
                                                                MakeGaussianKernels(kScales[2])};
    return kernels;
}

// The Gaussian and its second derivative are even about their centre, the first derivative
// odd: the two taps the same distance either side take one multiplication.
enum class Parity { Even, Odd };

// Adds to `sum` the kernel's taps over the values around each of kTile centres, `step` apart
// for the taps (1 along a row, kTile down a column).
__attribute__((target_clones("avx2", "default"))) void
AddTaps(const float* centre, std::size_t step, const std::vector<float>& kernel, int radius,
        Parity parity, std::array<float, kTile>& sum) {
    if (parity == Parity::Even)
        for (int i = 0; i < kTile; ++i)
            sum[i] += kernel[radius] * centre[i];
    for (int t = 1; t <= radius; ++t) {
        const float weight = kernel[radius + t];
        const float* after = centre + t * step;
        const float* before = centre - t * step;
        if (parity == Parity::Even)
            for (int i = 0; i < kTile; ++i)
                sum[i] += weight * (after[i] + before[i]);
        else
            for (int i = 0; i < kTile; ++i)
                sum[i] += weight * (after[i] - before[i]);
    }
}

// Along each row of `in` (kSpan wide, kSpan high), the tile's kTile columns filtered by
// `kernel`. The sums build in a local row, which the compiler knows overlaps nothing and so
// vectorizes.
void FilterRows(const float* in, const std::vector<float>& kernel, int radius, Parity parity,
                float* out) {
    for (int j = 0; j < kSpan; ++j) {
        std::array<float, kTile> sum{};
        AddTaps(in + static_cast<std::size_t>(j) * kSpan + kMargin, 1, kernel, radius, parity, sum);
        std::copy(sum.begin(), sum.end(), out + static_cast<std::size_t>(j) * kTile);
    }
}

// Down each column of `in` (kTile wide, kSpan high), the tile's kTile rows filtered by `kernel`.
void FilterColumns(const float* in, const std::vector<float>& kernel, int radius, Parity parity,
                   float* out) {
    for (int j = 0; j < kTile; ++j) {
        std::array<float, kTile> sum{};
        AddTaps(in + static_cast<std::size_t>(j + kMargin) * kTile, kTile, kernel, radius, parity,
                sum);
        std::copy(sum.begin(), sum.end(), out + static_cast<std::size_t>(j) * kTile);
    }
}

} // namespace

struct RidgeMap::Tile {
    std::vector<RidgeSample> samples;
};

namespace {

// The Gaussian derivatives of a tile's values at one scale.
struct Derivatives {
    const float* xx;
    const float* yy;
    const float* xy;
    const float* x;
    const float* y;
};

// The line measure of each of the tile's pixels, and the two halves of the Hessian's
// eigen-decomposition that give the line's direction: half the difference of its diagonal
// and the spread of its eigenvalues. `curvatureScale` carries the sign that turns a light line
// into a valley.
__attribute__((target_clones("avx2", "default"))) void
MeasureLines(Derivatives d, float curvatureScale, float sigma, float* __restrict strength,
             float* __restrict half, float* __restrict spread) {
    for (int i = 0; i < kTile * kTile; ++i) {
        // Eigenvalues of the Hessian, for a dark line (a valley) the larger one across it.
        const float a = d.xx[i] * curvatureScale;
        const float c = d.yy[i] * curvatureScale;
        const float b = d.xy[i] * curvatureScale;
        const float mean = 0.5F * (a + c);
        half[i] = 0.5F * (a - c);
        spread[i] = std::sqrt(half[i] * half[i] + b * b);
        const float across = mean + spread[i];
        const float along = mean - spread[i];
        const float slope = sigma * std::sqrt(d.x[i] * d.x[i] + d.y[i] * d.y[i]);
        strength[i] = across - std::abs(along) - kSlopeWeight * slope;
    }
}

// The line measure of one colour's values at one scale, kept where it is the strongest so far.
void MeasureScale(const std::vector<float>& values, const Kernels& k, float sigma,
                  LinePolarity polarity, std::vector<RidgeSample>& samples) {
    constexpr std::size_t kArea = static_cast<std::size_t>(kTile) * kTile;
    thread_local std::vector<float> rowsSmooth, rowsFirst, rowsSecond, xx, yy, xy, x, y;
    for (auto* v : {&rowsSmooth, &rowsFirst, &rowsSecond})
        v->resize(static_cast<std::size_t>(kSpan) * kTile);
    for (auto* v : {&xx, &yy, &xy, &x, &y})
        v->resize(kArea);
    FilterRows(values.data(), k.smooth, k.radius, Parity::Even, rowsSmooth.data());
    FilterRows(values.data(), k.first, k.radius, Parity::Odd, rowsFirst.data());
    FilterRows(values.data(), k.second, k.radius, Parity::Even, rowsSecond.data());
    FilterColumns(rowsSecond.data(), k.smooth, k.radius, Parity::Even, xx.data());
    FilterColumns(rowsSmooth.data(), k.second, k.radius, Parity::Even, yy.data());
    FilterColumns(rowsFirst.data(), k.first, k.radius, Parity::Odd, xy.data());
    FilterColumns(rowsFirst.data(), k.smooth, k.radius, Parity::Even, x.data());
    FilterColumns(rowsSmooth.data(), k.first, k.radius, Parity::Odd, y.data());
    // A light line is a valley of the negated picture.
    const float curvatureScale = (polarity == LinePolarity::Dark ? 1.0F : -1.0F) * sigma * sigma;
    thread_local std::vector<float> strengths, halves, spreads;
    for (auto* v : {&strengths, &halves, &spreads})
        v->resize(kArea);
    // First the measure everywhere, then the pixels where it is the strongest so far.
    MeasureLines({xx.data(), yy.data(), xy.data(), x.data(), y.data()}, curvatureScale, sigma,
                 strengths.data(), halves.data(), spreads.data());
    const float* strength = strengths.data();
    const float* half = halves.data();
    const float* spread = spreads.data();
    for (std::size_t i = 0; i < kArea; ++i) {
        if (strength[i] <= samples[i].strength)
            continue;
        const float likeness = LineLikeness(strength[i]);
        // The line runs across the larger eigenvalue's direction: 2θ turns by half a turn.
        const float inverse = spread[i] > 0 ? likeness / spread[i] : 0.0F;
        samples[i] = {strength[i], likeness, -half[i] * inverse, -xy[i] * curvatureScale * inverse};
    }
}

} // namespace

float LineLikeness(float strength) {
    const float s = strength / kFaintWire;
    return s * s / (1 + s * s);
}

RidgeMap::RidgeMap(const CxImage& picture, LinePolarity polarity)
    : picture_(picture), polarity_(polarity), columns_((picture.Width() + kTile - 1) / kTile),
      rows_((picture.Height() + kTile - 1) / kTile),
      tiles_(static_cast<std::size_t>(columns_) * rows_) {}

RidgeMap::~RidgeMap() = default;
RidgeMap::RidgeMap(RidgeMap&&) noexcept = default;

RidgeMap::Tile& RidgeMap::TileAt(int column, int row) {
    std::unique_ptr<Tile>& tile = tiles_[static_cast<std::size_t>(row) * columns_ + column];
    if (tile)
        return *tile;
    tile = std::make_unique<Tile>();
    tile->samples.assign(static_cast<std::size_t>(kTile) * kTile, RidgeSample{});
    thread_local ChannelPlanes planes;
    ReadChannels(picture_, {column * kTile, row * kTile}, planes);
    // The strongest line any one colour shows; a gray tile is measured once.
    const bool gray = planes[0] == planes[1] && planes[1] == planes[2];
    for (std::size_t c = 0; c < (gray ? 1 : planes.size()); ++c)
        for (std::size_t s = 0; s < kScales.size(); ++s)
            MeasureScale(planes[c], ScaleKernels()[s], kScales[s], polarity_, tile->samples);
    ++measured_;
    return *tile;
}

const RidgeSample& RidgeMap::At(Point p) {
    const Tile& tile = TileAt(p.x / kTile, p.y / kTile);
    return tile.samples[static_cast<std::size_t>(p.y % kTile) * kTile + p.x % kTile];
}

float RidgeMap::StrengthAt(double x, double y) {
    const double cx = std::clamp(x, 0.0, picture_.Width() - 1.0);
    const double cy = std::clamp(y, 0.0, picture_.Height() - 1.0);
    const int left = std::min(static_cast<int>(cx), picture_.Width() - 2);
    const int top = std::min(static_cast<int>(cy), picture_.Height() - 2);
    if (left < 0 || top < 0) // a picture one pixel wide or high
        return At({static_cast<int>(cx), static_cast<int>(cy)}).strength;
    const float fx = static_cast<float>(cx - left);
    const float fy = static_cast<float>(cy - top);
    const float upper = At({left, top}).strength * (1 - fx) + At({left + 1, top}).strength * fx;
    const float lower =
        At({left, top + 1}).strength * (1 - fx) + At({left + 1, top + 1}).strength * fx;
    return upper * (1 - fy) + lower * fy;
}
