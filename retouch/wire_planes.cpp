#include "retouch/wire_planes.h"

#include "retouch/pixel_buffer.h"

#include <array>
#include <cmath>

namespace {

// Fine detail is each pixel's difference from the mean of its neighbours two pixels away on
// the four sides: a thin line shows in it, a smooth gradient does not.
constexpr int kDetailReach = 2;
// The detail is read in a square this many pixels about the patch's centre at most: the wire
// to be found crosses the disc's middle, and this much of it sets the axis.
constexpr int kDetailSquare = 12;
// A detail axis this near the gray one (the cosine of the angle between them) is taken as
// brightness.
constexpr float kBrightnessAxis = 0.9f;

// The cells of the disc's middle whose four detail neighbours lie inside the picture, inside
// the patch.
PatchBox DetailBox(const PatchBox& inside, int side, int discRadius) {
    const int centre = side / 2;
    const int reach = std::clamp(discRadius, 2 * kDetailReach, kDetailSquare);
    return {std::max({inside.left, kDetailReach, centre - reach}),
            std::max({inside.bottom, kDetailReach, centre - reach}),
            std::min({inside.right, side - 1 - kDetailReach, centre + reach}),
            std::min({inside.top, side - 1 - kDetailReach, centre + reach})};
}

// The fine detail of `width` pixels from `pixel` on (bytes, red first, four to a pixel; rows
// `stride` bytes apart), each channel apart. Kept apart, with restrict, so that the loop is
// vectorized (twice as wide where the processor has AVX2).
__attribute__((target_clones("avx2", "default"))) void
RowDetail(const std::uint8_t* __restrict pixel, int width, int stride, float* __restrict red,
          float* __restrict green, float* __restrict blue) {
    static_assert(sizeof(Rgba) == 4);
    const int across = 4 * kDetailReach;
    const int up = kDetailReach * stride;
    float* __restrict channels[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        const std::uint8_t* p = pixel + c;
        for (int x = 0; x < width; ++x) {
            const int i = 4 * x;
            channels[c][x] = p[i] - 0.25f * (p[i - across] + p[i + across] + p[i - up] + p[i + up]);
        }
    }
}

// The colour direction along which the patch's fine detail varies most: the principal axis of
// the details, each weighed by its own strength so that the few strongest (a wire's) outweigh
// the many faint ones of grain. Across a smooth sky a thin line is nearly all of that detail,
// so its own colour difference sets the axis, whichever channels it shows in; over texture
// the axis is the texture's. A unit vector; gray when the patch has no detail.
std::array<double, 3> DetailAxis(const std::vector<Rgba>& colours, int side, const PatchBox& box) {
    // Each row's details first, then summed in order.
    std::array<std::array<float, 2 * kDetailSquare + 1>, 3> detail;
    const int width = box.right - box.left + 1;
    float c[3][3] = {};
    for (int y = box.bottom; y <= box.top; ++y) {
        const Rgba* row = colours.data() + static_cast<std::size_t>(y) * side + box.left;
        RowDetail(reinterpret_cast<const std::uint8_t*>(row), width, 4 * side, detail[0].data(),
                  detail[1].data(), detail[2].data());
        for (int x = 0; x < width; ++x) {
            const float dr = detail[0][x], dg = detail[1][x], db = detail[2][x];
            const float w = dr * dr + dg * dg + db * db;
            c[0][0] += w * dr * dr;
            c[0][1] += w * dr * dg;
            c[0][2] += w * dr * db;
            c[1][1] += w * dg * dg;
            c[1][2] += w * dg * db;
            c[2][2] += w * db * db;
        }
    }
    c[1][0] = c[0][1];
    c[2][0] = c[0][2];
    c[2][1] = c[1][2];
    // Power iteration from gray: a handful of steps settles a 3 x 3 matrix's leading axis.
    std::array<double, 3> axis = {1.0, 1.0, 1.0};
    for (int iteration = 0; iteration < 16; ++iteration) {
        std::array<double, 3> next{};
        for (int i = 0; i < 3; ++i)
            next[i] = c[i][0] * axis[0] + c[i][1] * axis[1] + c[i][2] * axis[2];
        const double norm = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        if (norm < 1e-9)
            break;
        for (int i = 0; i < 3; ++i)
            axis[i] = next[i] / norm;
    }
    const double norm = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    return {axis[0] / norm, axis[1] / norm, axis[2] / norm};
}

// The skewness of the values' fine detail.
float DetailSkew(const std::vector<float>& values, int side, const PatchBox& box) {
    const int step = kDetailReach;
    float m2 = 0.0f, m3 = 0.0f;
    for (int y = box.bottom; y <= box.top; ++y) {
        const float* row = values.data() + static_cast<std::size_t>(y) * side;
        for (int x = box.left; x <= box.right; ++x) {
            const float* p = row + x;
            const float d = p[0] - 0.25f * (p[-step] + p[step] + p[-step * side] + p[step * side]);
            m2 += d * d;
            m3 += d * d * d;
        }
    }
    const float n = std::max(1, (box.right - box.left + 1) * (box.top - box.bottom + 1));
    return m2 > 0.0f ? (m3 / n) / std::pow(m2 / n, 1.5f) : 0.0f;
}

// Each colour's value along the axis (wr, wg, wb), or its largest channel when `largest`; the
// colours read as bytes, red first, four to a pixel. Kept apart, with restrict, so that the
// loop is vectorized (twice as wide where the processor has AVX2).
__attribute__((target_clones("avx2", "default"))) void
ValuesOf(const std::uint8_t* __restrict bytes, std::size_t count, bool largest, float wr, float wg,
         float wb, float* __restrict values) {
    static_assert(sizeof(Rgba) == 4);
    if (largest) {
        for (std::size_t i = 0; i < count; ++i)
            values[i] = std::max(std::max(bytes[4 * i], bytes[4 * i + 1]), bytes[4 * i + 2]);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            values[i] = wr * bytes[4 * i] + wg * bytes[4 * i + 1] + wb * bytes[4 * i + 2];
    }
}

} // namespace

void ReadWirePlanes(const CxImage& patch, PatchBox inside, int discRadius, WirePlanes& planes) {
    planes.side = patch.Width();
    const int last = planes.side - 1;
    planes.inside = {std::clamp(inside.left, 0, last), std::clamp(inside.bottom, 0, last),
                     std::clamp(inside.right, 0, last), std::clamp(inside.top, 0, last)};
    // Kept from call to call, as the planes are.
    thread_local PixelBuffer keptRead;
    PixelBuffer& read = keptRead;
    ReadPixels(patch, read);
    std::swap(planes.colours, read.colours); // both keep their memory for the next call
    planes.values.resize(planes.colours.size());
    const PatchBox box = DetailBox(planes.inside, planes.side, discRadius);
    const auto [r, g, b] = DetailAxis(planes.colours, planes.side, box);
    const double sum = r + g + b;
    // Detail of brightness, as it mostly is: the largest channel, in which a dark wire across
    // a coloured sky shows where a gray level would hide it. Detail of colour (a gray wire
    // across a dusk sky as bright as the sky's blue): the projection on the axis, scaled so
    // that a gray step keeps its size and turned so that lighter stays higher; an axis of hue
    // alone, across gray, is weighed as one half of it.
    const bool brightness = sum / std::sqrt(3.0) > kBrightnessAxis;
    const double scale = 1.0 / (std::abs(sum) < 0.5 ? std::copysign(0.5, sum) : sum);
    ValuesOf(reinterpret_cast<const std::uint8_t*>(planes.colours.data()), planes.colours.size(),
             brightness, float(r * scale), float(g * scale), float(b * scale),
             planes.values.data());
    planes.detailSkew = DetailSkew(planes.values, planes.side, box);
}
