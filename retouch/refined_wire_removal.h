#pragma once

#include "core/image.h"
#include "retouch/patch.h"
#include "retouch/wire_removal.h"
#include "retouch/wire_trace.h"

#include <vector>

// What a stroke's refined removals remember of the wire at its recent positions.
// - Where it ran: a wire stays where it is in the picture, while in one patch texture beside it
//   (an edge, a dark seam alongside) can outvote it. A line that strays from the stroke's
//   recent ones is not taken.
// - Its width: a wire keeps its width along its length, while one patch's measure widens where
//   dark texture lies beside the wire and seldom narrows below the wire's own. So each position
//   takes one of the narrower of the stroke's recent measures.
class WireStroke {
public:
    // Records the line found in the patch cut at `site`. False when it lies more than three
    // quarters of a pixel from most of the stroke's recent lines, once there are three.
    bool Follows(const WireTrace& wire, const PatchSite& site);
    // Whether that line lies that far from most of them.
    bool Strays(const WireTrace& wire, const PatchSite& site) const;
    // Records the wire's measured width and gives it the stroke's, about its measured centre.
    void Settle(WireTrace& wire);

private:
    // A line found, in the picture (top-down): a point of the wire's centre, and the normal.
    struct SeenLine {
        float x, y, nx, ny;
    };
    static SeenLine Seen(const WireTrace& wire, const PatchSite& site);
    std::vector<SeenLine> lines_; // oldest first
    std::vector<float> widths_;   // oldest first
};

// The Wire tool's refined mode: it finds only the thin dark line that crosses the patch
// (elongated, of nearly constant width and darkness, running through the whole patch), not
// every pixel darker than its neighbourhood, and fills it from the background on both sides
// of the line, so that gradients and texture continue across it.
//
// Works on the disc of radius `discRadius` around the patch's centre, and reads the whole
// patch as context; pixels outside the disc are never changed. Where the patch reaches beyond
// the picture, `site` (where the patch was cut) tells the pixels that come from it: the rest
// are neither read for the wire nor changed.

// The disc pixels a refined removal would fill: those between the line's edges (where its
// darkness falls to half), and those of its soft edges just beyond that are darker than the
// background. Empty when no wire crosses the disc.
std::vector<PatchPixel> FindWireRefined(const CxImage& patch, int discRadius,
                                        StrokeDirection direction = {}, const PatchSite& site = {});

// Fills the pixels FindWireRefined finds, interpolating each across the line from the
// background beyond both of its edges, and gives them grain like the background's. Returns
// false, the patch unchanged, when no wire crosses the disc or, along a stroke, the line found
// strays from the wire its earlier positions found. `stroke` carries what they found.
bool RemoveWireRefined(CxImage& patch, int discRadius, WireJitterRandom& random,
                       StrokeDirection direction = {}, WireStroke* stroke = nullptr,
                       const PatchSite& site = {});
