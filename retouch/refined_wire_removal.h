#pragma once

#include "core/image.h"
#include "retouch/patch.h"
#include "retouch/wire_removal.h"
#include "retouch/wire_stroke.h"
#include "retouch/wire_trace.h"

#include <vector>

// The Wire tool's refined mode: it finds only the thin line that crosses the patch
// (elongated, of nearly constant width and shade, running through the whole patch; darker or
// lighter than the background, in brightness or in colour alone), not every pixel darker than
// its neighbourhood, and fills it from the background on both sides of the line, so that
// gradients and texture continue across it.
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
// background beyond both of its edges, and gives them grain like the background's. Along a
// stroke, which `stroke` carries, the wire is the one it chooses. Returns false, the patch
// unchanged, when there is no wire to remove.
bool RemoveWireRefined(CxImage& patch, int discRadius, WireJitterRandom& random,
                       StrokeDirection direction = {}, WireStroke* stroke = nullptr,
                       const PatchSite& site = {});
