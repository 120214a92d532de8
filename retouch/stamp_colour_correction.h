#pragma once

#include "core/image.h"
#include "retouch/float_grid.h"

// The smooth local-median field of one 8-bit channel plane, counting only the pixels whose
// mask bit is set: medians (the upper middle value for an even count) over window x window
// squares at a lattice of step latticeRadius/3 (at least 1) within latticeRadius of the
// centre, interpolated with weights exp(-distance / step). Cells outside the mask or closer
// than window/2 to an edge stay 0.0.
void MedianField(const CxImage& plane, int latticeRadius, int window, FloatGrid& grid);

// Shifts the pattern patch, channel by channel, so that its local median levels over the
// target's disc mask match the target's; the pattern's texture stays. The levels are
// MedianField's with windows of side 2 contextWidth + 1 and a lattice over the disc of
// `discRadius`. Both patches have the same size; only the target's paste mask decides which
// pixels count, and pixels outside it or in the band of width contextWidth along the edges
// keep their colour. Changes `pattern` in place.
void CorrectStampColours(const CxImage& target, CxImage& pattern, int contextWidth, int discRadius);
