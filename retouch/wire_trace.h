#pragma once

#include "core/image.h"
#include "retouch/patch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Finding the thin dark line that crosses a patch, for the Wire tool's refined mode: the
// patch read as floats, valleys voting for lines, the best line followed along its length,
// and its course, width and the background's grain measured. Patch coordinates have row 0 at
// the bottom.

// Which way the stroke runs at the patch, in patch coordinates (y up); 0, 0 when not known,
// as at a press. The user follows a wire along its length, so a line across the stroke (a
// mast, a dark seam of texture) is not the wire.
struct StrokeDirection {
    float dx = 0.0f;
    float dy = 0.0f;
};

// A pixel's channels and its value (the largest channel: a dark wire across a coloured sky
// shows in it where a gray level would hide it), as floats for sampling between pixels.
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

// The patch, row 0 at the bottom: its colours, and its values as floats for the detection's
// loops. Only the pixels `inside` come from the picture: beyond its edges the patch is
// completed by mirroring or repeating, which bends a wire that crosses the edge, so the wire
// is looked for and measured inside alone.
struct WirePlanes {
    int side = 0;
    std::vector<Rgba> colours;
    std::vector<float> values;
    PatchBox inside;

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

    // Bilinear, clamped into the patch.
    Texel Sample(float x, float y) const {
        const auto [x0, y0, fx, fy] = Corner(x, y);
        const std::size_t cell = static_cast<std::size_t>(y0) * side + x0;
        const Texel bottom = At(cell) + fx * (At(cell + 1) - At(cell));
        const Texel top = At(cell + side) + fx * (At(cell + side + 1) - At(cell + side));
        return bottom + fy * (top - bottom);
    }
    float SampleValue(float x, float y) const {
        const auto [x0, y0, fx, fy] = Corner(x, y);
        const float* row = values.data() + static_cast<std::size_t>(y0) * side + x0;
        const float bottom = row[0] + fx * (row[1] - row[0]);
        const float top = row[side] + fx * (row[side + 1] - row[side]);
        return bottom + fy * (top - bottom);
    }

private:
    struct Cell {
        int x0, y0;
        float fx, fy;
    };
    Cell Corner(float x, float y) const {
        x = std::clamp(x, 0.0f, side - 1.001f);
        y = std::clamp(y, 0.0f, side - 1.001f);
        const int x0 = static_cast<int>(x);
        const int y0 = static_cast<int>(y);
        return {x0, y0, x - x0, y - y0};
    }
};

// `inside` is clipped to the patch.
WirePlanes ReadWirePlanes(const CxImage& patch, PatchBox inside = {});

// A straight line through the patch: the points p with (p - centre) . normal = offset.
struct WireLine {
    float nx = 1.0f, ny = 0.0f;
    float offset = 0.0f;
};

// The wire as found: its line, the centre's offset from the line along its length (a
// parabola, for sagging wires and a slightly wrong angle), and the extent of the pixels to
// fill on either side of that centre.
struct WireTrace {
    WireLine line;
    float a = 0.0f, b = 0.0f, c = 0.0f; // centre offset at s: a + b s + c s^2
    float left = 0.0f;                  // the wire's edges: from -left ...
    float right = 0.0f;                 // ... to right, across the centre
    float noise = 0.0f;                 // the background's grain, in gray levels
    bool lighter = false;               // lighter than the background around it

    float CentreAt(float s) const { return a + s * (b + s * c); }
};

// Position of the point at `s` along the line and `t` across it.
struct WireFrame {
    float cx, cy; // the line's foot from the patch's centre
    float ux, uy; // along
    float nx, ny; // across

    WireFrame(const WireLine& line, int side)
        : cx(side / 2 + line.offset * line.nx), cy(side / 2 + line.offset * line.ny), ux(-line.ny),
          uy(line.nx), nx(line.nx), ny(line.ny) {}
    float X(float s, float t) const { return cx + s * ux + t * nx; }
    float Y(float s, float t) const { return cy + s * uy + t * ny; }
};

// The wire crossing the disc of `discRadius` around the patch's centre, read from the whole
// patch; none when no thin dark line runs through it, steady enough along its length and
// standing out of the background's grain. With the stroke's direction known only lines near
// it are taken, and when no darker line shows, the lighter one.
std::optional<WireTrace> TraceWire(const WirePlanes& planes, int discRadius,
                                   StrokeDirection direction);

// A dark wire crossing a darker background shows lighter than it. Along a stroke, which says
// where the wire runs, such a line is taken when it shows nearly all along; none at a press.
std::optional<WireTrace> TraceLighterWire(const WirePlanes& planes, int discRadius,
                                          StrokeDirection direction);

// The wire taken to run along `line` with the given edges, and the background's grain beside it.
WireTrace WireAlong(const WirePlanes& planes, const WireLine& line, int discRadius, float left,
                    float right);
