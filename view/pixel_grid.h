#pragma once

#include "core/geometry.h"

#include <cstdint>

// From this zoom on the view can draw lines between the picture's pixels.
inline constexpr double kPixelGridZoom = 8.0;

// Lays the pixel grid over `pixels`, the display rectangle `display` of the zoomed picture
// (0xffRRGGBB words, `stride` words a row): one pixel wide along the left and top edge of each
// picture pixel's block, each line pixel halfway to mid gray, so that the lines show over light
// and dark pixels alike. A block of picture pixel i begins at display trunc(i zoom).
void DrawPixelGrid(std::uint32_t* pixels, std::int64_t stride, Rect display, double zoom);
