#pragma once

#include "core/geometry.h"

#include <cstdint>

class CxImage;
class PicturePyramid;

// The picture below zoom 1 as the display shows it: display pixel (x, y) is the mean of the
// picture's area [x / zoom, (x + 1) / zoom) x [y / zoom, (y + 1) / zoom), a box filter, so that
// a thin line keeps its weight and fine texture does not alias. It is taken from the pyramid's
// level whose pixels are the largest that are still no larger than a display pixel (the picture
// itself from zoom 0.5 on), each level pixel weighted by the part of it the display pixel
// covers.
//
// Fills the display rectangle `display` (display coordinates, within the zoomed picture) into
// `out`, 0xffRRGGBB words with `stride` words a row. `zoom` lies in [0.05, 1). `picture` is
// what is read from zoom 0.5 on: the pyramid's picture, or its copy in the screen's colours
// when the pyramid is in them.
void ReduceToDisplay(const PicturePyramid& pyramid, const CxImage& picture, double zoom,
                     Rect display, std::uint32_t* out, std::int64_t stride);

// The level ReduceToDisplay takes at `zoom`: 0 for the picture itself.
int ReductionLevel(double zoom);
