#pragma once

#include "core/image.h"
#include "retouch/float_grid.h"

// The smooth local-median field of one 8-bit channel plane, counting only the pixels whose
// mask bit is set: medians (the upper middle value for an even count) over window x window
// squares at a lattice of step b/3 (at least 1) within b of the centre, interpolated with
// weights exp(-distance / step). Cells outside the mask or closer than window/2 to an edge
// stay 0.0.
void MedianField(const CxImage& plane, int b, int window, FloatGrid& grid);

// Shifts the pattern patch, channel by channel, so that its local median levels over the
// target's disc mask match the target's; the pattern's texture stays. Both patches have the
// same size; only the target's paste mask decides which pixels count, and pixels outside it
// or in the band of width a along the edges keep their colour. Changes `pattern` in place.
void CorrectStampColours(const CxImage& target, CxImage& pattern, int a, int b);
