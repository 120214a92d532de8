#pragma once

#include "retouch/wire_line_search.h"
#include "retouch/wire_planes.h"

#include <array>
#include <optional>

// Following the thin dark line that crosses a patch, for the Wire tool's refined mode: along
// the line found (wire_line_search.h), the wire's course, its width and the background's grain
// beside it. Patch coordinates have row 0 at the bottom.

// The wire's mean depth across it: how much darker than the background it is (lighter, for a
// lighter wire), every quarter pixel from kDepthReach pixels before its centre to as far after.
inline constexpr int kDepthBinsPerPixel = 4;
inline constexpr int kDepthReach = 6;
using DepthProfile = std::array<float, 2 * kDepthBinsPerPixel * kDepthReach + 1>;

// The wire as found: its line, the centre's offset from the line along its length (a
// parabola, for sagging wires and a slightly wrong angle), and the extent of the pixels to
// fill on either side of that centre.
struct WireTrace {
    WireLine line;
    // The centre's offset from the line at s along it: shift + tilt s + sag s^2.
    float shift = 0.0f, tilt = 0.0f, sag = 0.0f;
    float left = 0.0f;  // the wire's edges: from -left ...
    float right = 0.0f; // ... to right, across the centre
    // Measured with the edges; none for a wire taken where a stroke expects it.
    std::optional<DepthProfile> depth;
    // How far the wire stands out of the background's grain: its depth over the grain, measured
    // with the edges; 0 for a wire taken where a stroke expects it.
    float contrast = 0.0f;
    float noise = 0.0f;   // the background's grain, in gray levels
    bool lighter = false; // lighter than the background around it

    float CentreAt(float s) const { return shift + s * (tilt + s * sag); }
    // The depth `t` across the centre, between the profile's quarter pixels; 0 beyond it.
    float DepthAt(float t) const;
    // Whether it stands out only a little: a seam of dark texture can pass for such a wire, and
    // filling it costs about as much as it takes away.
    bool Faint() const;
    // How far from the patch's centre the wire's centre passes.
    float FromCentre() const;
};

// The wire crossing the disc of `discRadius` around the patch's centre, read from the whole
// patch; none when no thin dark line runs through it, steady enough along its length and
// standing out of the background's grain. With the stroke's direction known only lines near
// it are taken, and when no darker line shows, the lighter one. Where the patch's fine detail
// leans to light (WirePlanes::detailSkew), a lighter line is looked for first, at a press
// too, and a darker one after it.
std::optional<WireTrace> TraceWire(const WirePlanes& planes, int discRadius,
                                   StrokeDirection direction);

// A dark wire crossing a darker background shows lighter than it. Along a stroke, which says
// where the wire runs, such a line is taken when it shows nearly all along; none at a press.
std::optional<WireTrace> TraceLighterWire(const WirePlanes& planes, int discRadius,
                                          StrokeDirection direction);

// The wire taken to run along `line` with the given edges, and the background's grain beside it.
WireTrace WireAlong(const WirePlanes& planes, const WireLine& line, int discRadius, float left,
                    float right);
