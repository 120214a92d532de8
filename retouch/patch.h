#pragma once

#include "core/geometry.h"
#include "core/image.h"

#include <limits>

// Square patches around a point, shared by the Wire and Stamp tools. Points are top-down
// picture coordinates (core/geometry.h); a patch itself, like every image, counts its rows
// from the bottom.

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

// The pixels of the patch ExtractPatch cuts around `centre` that come from the picture itself,
// not from completing it beyond its edges.
PatchBox PatchInside(const CxImage& source, Point centre, int radius);

// Where a patch was cut: the point it is centred on, and its pixels that come from the picture
// (PatchInside).
struct PatchSite {
    Point centre;
    PatchBox inside;
};

// Cuts the square of side 2 radius + 1 centred on `centre` into `patch`. Where the square
// reaches beyond the picture it is completed from inside: mirrored beyond the left and bottom
// edges (the edge pixel not repeated), the last column or row repeated beyond the right and
// top edges, and clamped into the picture when even that falls outside (a patch more than
// twice the picture's size). A point outside the picture leaves `patch` untouched.
void ExtractPatch(const CxImage& source, Point centre, int radius, CxImage& patch);

// Gives the patch a paste mask set on the disc of the given radius around its centre pixel.
void MakeDiscMask(CxImage& patch, int radius);

// Copies the patch into the picture with its top-left pixel at `topLeft`. Pixels that would
// land outside the picture are skipped, and with a mask (normally the patch's own paste mask)
// so are those whose mask bit is 0.
void PastePatch(CxImage& picture, const CxImage& patch, Point topLeft, const CxImage* mask);
