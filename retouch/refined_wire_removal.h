#pragma once

#include "core/image.h"
#include "retouch/patch.h"
#include "retouch/wire_removal.h"
#include "retouch/wire_trace.h"

#include <vector>

// The widths a stroke's refined removals measured at its recent positions. A wire keeps its
// width along its length, while one patch's measure widens where dark texture lies beside the
// wire and seldom narrows below the wire's own: so each position takes one of the narrower of
// the stroke's recent measures.
class WireWidths {
public:
    // Records the wire's measured width and gives it the stroke's, about its measured centre.
    void Settle(WireTrace& wire);

private:
    std::vector<float> recent_; // oldest first
};

// The Wire tool's refined mode: it finds only the thin dark line that crosses the patch
// (elongated, of nearly constant width and darkness, running through the whole patch), not
// every pixel darker than its neighbourhood, and fills it from the background on both sides
// of the line, so that gradients and texture continue across it.
//
// Works on the disc of radius `discRadius` around the patch's centre, and reads the whole
// patch as context; pixels outside the disc are never changed. Where the patch reaches beyond
// the picture, `inside` tells the pixels that come from it (PatchInside): the rest are
// neither read for the wire nor changed.

// The disc pixels a refined removal would fill: those between the line's edges (where its
// darkness falls to half), and those of its soft edges just beyond that are darker than the
// background. Empty when no wire crosses the disc.
std::vector<PatchPixel> FindWireRefined(const CxImage& patch, int discRadius,
                                        StrokeDirection direction = {}, PatchBox inside = {});

// Fills the pixels FindWireRefined finds, interpolating each across the line from the
// background beyond both of its edges, and gives them grain like the background's. Returns
// false, the patch unchanged, when no wire crosses the disc. Along a stroke, `widths` carries
// the widths measured at its earlier positions.
bool RemoveWireRefined(CxImage& patch, int discRadius, WireJitterRandom& random,
                       StrokeDirection direction = {}, WireWidths* widths = nullptr,
                       PatchBox inside = {});
