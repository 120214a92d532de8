#pragma once

#include "core/image.h"

#include <cstdint>
#include <functional>
#include <vector>

// How much each cell of the picture at half size looks like the middle of a thin line, for
// finding every wire at once. Unlike RidgeMap, which measures lazily around one course, this
// measures the whole picture in one pass, so it works where a full-size, per-colour measure
// would cost too much: on two planes rather than on each colour, the brightness and the
// strongest colour (where a wire against a blue dusk sky shows that the brightness hardly
// tells), the stronger measure kept, each averaged over 2x2 pixels (a 1-pixel wire keeps half
// its contrast), at two scales (wires of about 1 to 6 pixels), both polarities from the same
// Hessian. As in RidgeMap the slope of the values takes off, so that a step edge, which
// the curvature alone takes for a line beside it, cancels. Beyond the picture's edge the edge
// pixels repeat. Cell (u, v) covers pixels 2u, 2u + 1 across and 2v, 2v + 1 down, top-down;
// the last column or row repeats the picture's last when its size is odd.

// A progress report: the fraction done; false to stop.
using FindProgress = std::function<bool(double fraction)>;

struct LineResponse {
    static constexpr std::uint8_t kLight = 1; // the line is lighter than its sides
    static constexpr std::uint8_t kRidge = 2; // the strongest across the line: its middle

    int width = 0; // in cells
    int height = 0;
    // The line measure in gray levels of contrast times width, 0 where nothing looks like one.
    std::vector<float> strength;
    // The direction across the line, as an angle from x towards y, in 256ths of half a turn.
    std::vector<std::uint8_t> normal;
    std::vector<std::uint8_t> flags;

    std::size_t Index(int u, int v) const { return static_cast<std::size_t>(v) * width + u; }
};

// The two planes of a colour the lines are measured on: the brightness ((306 red + 601 green
// + 117 blue) / 1024, as CxImage::PixelGray) and the strongest colour (the largest of red,
// green and blue).
struct LinePlanes {
    float brightness;
    float strongest;
};
LinePlanes LinePlanesOf(int red, int green, int blue);

// Fills `response` for the picture, reporting progress from `from` to `to` of the whole work.
// False when the progress callback says stop. Costs about 4.5 bytes per picture pixel while it
// measures (the two half-size planes too), 2.5 after; the picture must be at least 2x2 pixels.
bool MeasureLineResponse(const CxImage& picture, LineResponse& response,
                         const FindProgress& progress, double from, double to);
