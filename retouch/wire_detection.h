#pragma once

#include "core/image.h"
#include "retouch/float_grid.h"
#include "retouch/patch.h"
#include "retouch/pixel_buffer.h"

#include <cstdint>
#include <vector>

// RemoveWire's detection of the wire pixels in a patch, and its building blocks. Every grid is
// H x W, indexed like the image (row 0 at the bottom).

// Edge strength per pixel as signed 16-bit integers, row-major.
struct GradientGrid {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<std::int16_t> cells;

    std::int16_t At(int row, int col) const {
        return cells[static_cast<std::size_t>(row) * cols + col];
    }
};

// Columns first..last of one row, none when first > last.
struct ColumnSpan {
    int first = 0;
    int last = -1;
};

// Sobel magnitude over red, green and blue together:
// trunc(sqrt(gx_r^2 + gy_r^2 + gx_g^2 + gy_g^2 + gx_b^2 + gy_b^2) + 0.5). The outermost rows
// and columns, which lack a neighbour, stay 0.
void ColourGradient(const CxImage& image, GradientGrid& grid);
// The same from colours already read, computing only the cells of row y within spans[y]
// (clipped to the cells that have all neighbours); others stay 0.
void ColourGradient(const PixelBuffer& colours, GradientGrid& grid,
                    const std::vector<ColumnSpan>& spans);

// Local mean gray value over a window x window square: trunc(sum / window^2) from a
// single-precision summed-area table. Cells closer than window/2 to an edge stay 0.
void BoxMean(const CxImage& image, int window, FloatGrid& grid);
// The same from colours already read, over their gray values (GrayOf).
void BoxMean(const PixelBuffer& colours, int window, FloatGrid& grid);

// Turns the image into black and white in place, comparing each gray value with its local
// mean plus offset: offset < 0 blackens pixels at or below it, offset > 0 pixels at or above
// it, offset 0 none. Where BoxMean leaves 0 near the edges a negative offset gives white.
void AdaptiveThreshold(CxImage& image, int window, int offset);

// The rule of AdaptiveThreshold for one pixel: whether it becomes black.
inline bool ThresholdBlackens(float mean, int gray, int offset) {
    const int t = static_cast<int>(mean + 0.5) + offset;
    return (offset < 0 && gray <= t) || (offset > 0 && gray >= t);
}

// What the detection makes of a patch's pixel.
enum class WireMark : std::uint8_t {
    Wire,        // still to be filled
    Known,       // background, usable as a source
    OutsideDisc, // neither filled nor used
};

struct WireMask {
    int width = 0;
    int height = 0;
    std::vector<WireMark> marks;

    WireMark& At(int x, int y) { return marks[static_cast<std::size_t>(y) * width + x]; }
    WireMark At(int x, int y) const { return marks[static_cast<std::size_t>(y) * width + x]; }
    bool AnyNeighbourIs(int x, int y, WireMark mark) const {
        const WireMark* row = marks.data() + static_cast<std::size_t>(y) * width + x;
        const WireMark* below = row - width;
        const WireMark* above = row + width;
        return below[-1] == mark || below[0] == mark || below[1] == mark || row[-1] == mark ||
               row[1] == mark || above[-1] == mark || above[0] == mark || above[1] == mark;
    }
};

// The detection of a patch in two stages, what it leaves for the fill, and the memory it works
// in: a stroke's patches are all of one size, so one detection kept for them all takes its
// memory once (fresh memory costs page faults).
struct WireDetection {
    PixelBuffer colours;      // the patch's
    std::vector<float> grays; // their gray values (GrayOf)
    // After the second stage: the disc's pixels marked Wire or Known, OutsideDisc beyond it.
    WireMask mask;
    std::vector<PatchPixel> wire; // the disc's wire pixels in row order

    // From the first stage to the second.
    std::vector<ColumnSpan> disc; // row by row
    GradientGrid gradient;
    int medianGradient = 0;
    std::vector<PatchPixel> dark;

    // Within the stages.
    std::vector<ColumnSpan> nearDisc;
    FloatGrid means;
    std::vector<int> gradientCounts;
    std::vector<PatchPixel> joining;
};

// The first stage: on the disc of radius W/2 - max(window/2, border) around the patch's
// centre, marks the pixels at least 4 gray levels darker than their window x window mean.
// False for an empty patch or disc.
bool MarkDarkPixels(const CxImage& image, int window, int border, WireDetection& detection);

// The second stage: grows the dark pixels three times along edges stronger than the disc's
// median edge, and lists those of the disc.
void GrowAlongEdges(WireDetection& detection);

// The pixels RemoveWire would fill and jitter in this patch, row by row: its detection alone.
// Empty for an empty patch or disc.
std::vector<PatchPixel> FindWire(const CxImage& image, int window, int border);
