#pragma once

#include "core/image.h"

#include <limits>

// Square patches around a point, shared by the Wire and Stamp tools. Points are top-down
// picture coordinates (x from the left, y from the top row).

// A pixel of a patch, as the image container indexes it: row 0 at the bottom.
struct PatchPixel {
    int x;
    int y;
};

// A box of a patch's pixels, row 0 at the bottom, bounds included; by default the whole of any
// patch.
struct PatchBox {
    int left = 0;
    int bottom = 0;
    int right = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
};

// The pixels of the patch ExtractPatch cuts around (x, y) that come from the picture itself,
// not from completing it beyond its edges.
PatchBox PatchInside(const CxImage& source, int x, int y, int radius);

// Where a patch was cut: the point it is centred on, top-down, and its pixels that come from
// the picture (PatchInside).
struct PatchSite {
    int x = 0;
    int y = 0;
    PatchBox inside;
};

// Cuts the square of side 2 radius + 1 centred on (x, y) into `patch`. Where the square
// reaches beyond the picture it is completed from inside: mirrored beyond the left and bottom
// edges (the edge pixel not repeated), the last column or row repeated beyond the right and
// top edges, and clamped into the picture when even that falls outside (a patch more than
// twice the picture's size). A point outside the picture leaves `patch` untouched.
void ExtractPatch(const CxImage& source, int x, int y, int radius, CxImage& patch);

// Gives the patch a paste mask set on the disc of the given radius around its centre pixel.
void MakeDiscMask(CxImage& patch, int radius);

// Copies the patch into the picture with its top-left pixel at (left, top), top-down. Pixels
// that would land outside the picture are skipped, and with a mask (normally the patch's own
// paste mask) so are those whose mask bit is 0.
void PastePatch(CxImage& picture, const CxImage& patch, int left, int top, const CxImage* mask);
