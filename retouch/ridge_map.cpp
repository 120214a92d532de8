#include "retouch/ridge_map.h"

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

// Gray values of the tile and its margin, the picture's edge pixels repeated beyond it.
void ReadGray(const CxImage& picture, Point origin, std::vector<float>& gray) {
    gray.resize(static_cast<std::size_t>(kSpan) * kSpan);
    const int width = picture.Width();
    const int height = picture.Height();
    std::array<int, kSpan> columns{};
    for (int i = 0; i < kSpan; ++i)
        columns[i] = std::clamp(origin.x - kMargin + i, 0, width - 1);
    for (int j = 0; j < kSpan; ++j) {
        const int y = std::clamp(origin.y - kMargin + j, 0, height - 1);
        float* out = gray.data() + static_cast<std::size_t>(j) * kSpan;
        if (picture.BitsPerPixel() == 24) {
            const std::uint8_t* row = picture.TopDownRow(y);
            for (int i = 0; i < kSpan; ++i) {
                const std::uint8_t* bgr = row + 3 * columns[i];
                out[i] = 0.114F * bgr[0] + 0.587F * bgr[1] + 0.299F * bgr[2];
            }
        } else {
            for (int i = 0; i < kSpan; ++i) {
                const Rgba c = picture.ColourAt({columns[i], y});
                out[i] = 0.114F * c.blue + 0.587F * c.green + 0.299F * c.red;
            }
        }
    }
}

// The Gaussian of standard deviation `sigma` and its first two derivatives, sampled over
// ±radius.
struct Kernels {
    int radius;
    std::vector<float> smooth, first, second;
};

Kernels MakeKernels(float sigma) {
    Kernels k;
    k.radius = static_cast<int>(std::ceil(3 * sigma));
    float sum = 0;
    for (int i = -k.radius; i <= k.radius; ++i) {
        const float g = std::exp(-0.5F * i * i / (sigma * sigma));
        k.smooth.push_back(g);
        sum += g;
    }
    for (int i = -k.radius; i <= k.radius; ++i) {
        const float g = k.smooth[i + k.radius] / sum;
        k.smooth[i + k.radius] = g;
        k.first.push_back(-i / (sigma * sigma) * g);
        k.second.push_back((i * i / (sigma * sigma) - 1) / (sigma * sigma) * g);
    }
    return k;
}

const std::array<Kernels, kScales.size()>& ScaleKernels() {
    static const std::array<Kernels, kScales.size()> kernels = {
        MakeKernels(kScales[0]), MakeKernels(kScales[1]), MakeKernels(kScales[2])};
    return kernels;
}

// Along each row of `in` (kSpan wide, `rows` high), the tile's kTile columns filtered by
// `kernel`.
void FilterRows(const float* in, int rows, const std::vector<float>& kernel, int radius,
                float* out) {
    for (int j = 0; j < rows; ++j) {
        const float* source = in + static_cast<std::size_t>(j) * kSpan + kMargin - radius;
        float* target = out + static_cast<std::size_t>(j) * kTile;
        std::fill(target, target + kTile, 0.0F);
        for (std::size_t t = 0; t < kernel.size(); ++t) {
            const float weight = kernel[t];
            for (int i = 0; i < kTile; ++i)
                target[i] += weight * source[i + t];
        }
    }
}

// Down each column of `in` (kTile wide, kSpan high), the tile's kTile rows filtered by `kernel`.
void FilterColumns(const float* in, const std::vector<float>& kernel, int radius, float* out) {
    for (int j = 0; j < kTile; ++j) {
        float* target = out + static_cast<std::size_t>(j) * kTile;
        std::fill(target, target + kTile, 0.0F);
        for (std::size_t t = 0; t < kernel.size(); ++t) {
            const float weight = kernel[t];
            const float* source = in + static_cast<std::size_t>(j + kMargin - radius + t) * kTile;
            for (int i = 0; i < kTile; ++i)
                target[i] += weight * source[i];
        }
    }
}

} // namespace

struct RidgeMap::Tile {
    std::vector<RidgeSample> samples;
};

namespace {

// The line measure at one scale, kept where it is the strongest so far.
void MeasureScale(const std::vector<float>& gray, const Kernels& k, float sigma,
                  LinePolarity polarity, std::vector<RidgeSample>& samples) {
    constexpr std::size_t kArea = static_cast<std::size_t>(kTile) * kTile;
    thread_local std::vector<float> rowsSmooth, rowsFirst, rowsSecond, xx, yy, xy, x, y;
    for (auto* v : {&rowsSmooth, &rowsFirst, &rowsSecond})
        v->resize(static_cast<std::size_t>(kSpan) * kTile);
    for (auto* v : {&xx, &yy, &xy, &x, &y})
        v->resize(kArea);
    FilterRows(gray.data(), kSpan, k.smooth, k.radius, rowsSmooth.data());
    FilterRows(gray.data(), kSpan, k.first, k.radius, rowsFirst.data());
    FilterRows(gray.data(), kSpan, k.second, k.radius, rowsSecond.data());
    FilterColumns(rowsSecond.data(), k.smooth, k.radius, xx.data());
    FilterColumns(rowsSmooth.data(), k.second, k.radius, yy.data());
    FilterColumns(rowsFirst.data(), k.first, k.radius, xy.data());
    FilterColumns(rowsFirst.data(), k.smooth, k.radius, x.data());
    FilterColumns(rowsSmooth.data(), k.first, k.radius, y.data());
    const float curvatureScale = sigma * sigma;
    const float sign = polarity == LinePolarity::Dark ? 1.0F : -1.0F;
    for (std::size_t i = 0; i < kArea; ++i) {
        // Eigenvalues of the Hessian, for a dark line (a valley) the larger one across it;
        // a light line is a valley of the negated picture.
        const float a = sign * xx[i] * curvatureScale;
        const float c = sign * yy[i] * curvatureScale;
        const float b = sign * xy[i] * curvatureScale;
        const float mean = 0.5F * (a + c);
        const float half = 0.5F * (a - c);
        const float spread = std::sqrt(half * half + b * b);
        const float across = mean + spread;
        const float along = mean - spread;
        const float slope = sigma * std::sqrt(x[i] * x[i] + y[i] * y[i]);
        const float strength = across - std::abs(along) - kSlopeWeight * slope;
        if (strength <= samples[i].strength)
            continue;
        const float likeness = LineLikeness(strength);
        // The line runs across the larger eigenvalue's direction: 2θ turns by half a turn.
        const float inverse = spread > 0 ? likeness / spread : 0.0F;
        samples[i] = {strength, likeness, -half * inverse, -b * inverse};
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
    thread_local std::vector<float> gray;
    ReadGray(picture_, {column * kTile, row * kTile}, gray);
    for (std::size_t s = 0; s < kScales.size(); ++s)
        MeasureScale(gray, ScaleKernels()[s], kScales[s], polarity_, tile->samples);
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
