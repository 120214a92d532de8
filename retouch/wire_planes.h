#pragma once

#include "core/image.h"
#include "retouch/patch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// The patch as the refined Wire mode reads it: colours and values as floats, sampled between
// pixels. Patch coordinates have row 0 at the bottom.

// A pixel's channels and its value (the plane in which thin lines show best, see
// ReadWirePlanes), as floats for sampling between pixels.
struct Texel {
    float red, green, blue, value;
};

inline Texel operator+(Texel a, Texel b) {
    return {a.red + b.red, a.green + b.green, a.blue + b.blue, a.value + b.value};
}
inline Texel operator-(Texel a, Texel b) {
    return {a.red - b.red, a.green - b.green, a.blue - b.blue, a.value - b.value};
}
inline Texel operator*(float f, Texel a) {
    return {f * a.red, f * a.green, f * a.blue, f * a.value};
}

// The point the share `f` of the way from `from` to `to`, for floats and texels alike.
template <typename T> T Mix(T from, T to, float f) {
    return from + f * (to - from);
}

// Where a coordinate falls among `count` samples: the one at or before it, and how far it lies
// towards the next. The edge rule: the coordinate is clamped into the samples, to just before
// the last one so that the next always exists; before the first or beyond the last it reads
// the end sample.
struct Between {
    int index;
    float fraction;
};
inline Between ClampedBetween(float t, int count) {
    t = std::clamp(t, 0.0f, count - 1.001f);
    const int index = static_cast<int>(t);
    return {index, t - index};
}

// The bottom-left one of the four pixels around a point of a square patch, and how far the
// point lies towards the pixels to its right (fx) and above it (fy).
struct Corner {
    std::size_t cell;
    float fx, fy;
};

// The corner of (x, y) in a patch of `side` pixels a side, by the clamped rule of
// ClampedBetween: beyond the patch's edges a point reads the edge pixels.
inline Corner ClampedCorner(float x, float y, int side) {
    const Between across = ClampedBetween(x, side);
    const Between up = ClampedBetween(y, side);
    return {static_cast<std::size_t>(up.index) * side + across.index, across.fraction, up.fraction};
}

// The patch, row 0 at the bottom: its colours, and its values as floats for the detection's
// loops. Only the pixels `inside` come from the picture: beyond its edges the patch is
// completed by mirroring or repeating, which bends a wire that crosses the edge, so the wire
// is looked for and measured inside alone.
struct WirePlanes {
    int side = 0;
    std::vector<Rgba> colours;
    std::vector<float> values;
    PatchBox inside;
    // The skewness of the values' fine detail: well above 0 when the strongest thin detail is
    // lighter than its surroundings (a sunlit cable over dark ground), below when darker.
    float detailSkew = 0.0f;

    bool Inside(int x, int y) const {
        return inside.left <= x && x <= inside.right && inside.bottom <= y && y <= inside.top;
    }
    // The pixel nearest (x, y) is inside.
    bool Inside(float x, float y) const {
        return inside.left - 0.5f <= x && x < inside.right + 0.5f && inside.bottom - 0.5f <= y &&
               y < inside.top + 0.5f;
    }

    float Value(int x, int y) const { return values[static_cast<std::size_t>(y) * side + x]; }
    Texel At(std::size_t cell) const {
        const Rgba c = colours[cell];
        return {float(c.red), float(c.green), float(c.blue), values[cell]};
    }

    // Bilinear between the four pixels around (x, y), clamped into the patch (ClampedCorner):
    // the bottom pair mixed, then the top pair, then the two.
    Texel Sample(float x, float y) const {
        const auto [cell, fx, fy] = ClampedCorner(x, y, side);
        return Mix(Mix(At(cell), At(cell + 1), fx), Mix(At(cell + side), At(cell + side + 1), fx),
                   fy);
    }
    float SampleValue(float x, float y) const {
        const auto [cell, fx, fy] = ClampedCorner(x, y, side);
        const float* v = values.data() + cell;
        return Mix(Mix(v[0], v[1], fx), Mix(v[side], v[side + 1], fx), fy);
    }
};

// Reads the patch into `planes`, in the memory they already have when that is enough;
// `inside` is clipped to the patch. The values are the colours along the axis in which the
// fine detail of the disc of `discRadius` about the patch's centre varies most: its largest
// channel where that detail is one of brightness, as it mostly is, the colour difference
// itself where it is one of colour.
void ReadWirePlanes(const CxImage& patch, PatchBox inside, int discRadius, WirePlanes& planes);
