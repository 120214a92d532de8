#include "retouch/patch.h"

#include <algorithm>

namespace {

// Brings an index from beyond an edge back into 0..limit-1: mirrored below 0, the last index
// repeated from limit on, clamped when the patch is more than twice the picture's size.
int MapIntoPicture(int v, int limit) {
    if (v < 0)
        v = -v;
    if (v >= limit)
        v = v - v % limit - 1;
    return std::clamp(v, 0, limit - 1);
}

} // namespace

void ExtractPatch(const CxImage& source, Point centre, int radius, CxImage& patch) {
    if (!source.Bounds().Contains(centre))
        return;
    const Rect square = SquareAround(centre, radius);
    if (Intersect(square, source.Bounds()) == square) {
        source.CropTo(square, patch);
        return;
    }
    const int side = 2 * radius + 1;
    CxImage border;
    if (!border.Create(side, side, source.BitsPerPixel()))
        return;
    border.CopyPalette(source);
    // The edges are completed in the container's rows, which count from the bottom: the
    // bottom edge mirrors, the top one repeats.
    const int centreRow = source.Height() - 1 - centre.y;
    for (int i = 0; i < side; ++i) {
        const int row = MapIntoPicture(centreRow - radius + i, source.Height());
        for (int j = 0; j < side; ++j) {
            const int column = MapIntoPicture(centre.x - radius + j, source.Width());
            border.SetPixel(j, i, source.PixelColor(column, row));
        }
    }
    patch = std::move(border);
}

PatchBox PatchInside(const CxImage& source, Point centre, int radius) {
    // Column j holds the picture's column x - radius + j, and row i (upwards) its row
    // y + radius - i counted from the top.
    const int last = 2 * radius;
    return {std::max(radius - centre.x, 0), std::max(centre.y + radius - source.Height() + 1, 0),
            std::min(radius - centre.x + source.Width() - 1, last),
            std::min(centre.y + radius, last)};
}

void MakeDiscMask(CxImage& patch, int radius) {
    if (!patch.CreatePasteMask())
        return;
    patch.ClearPasteMask(0);
    const int halfWidth = patch.Width() / 2;
    const int halfHeight = patch.Height() / 2;
    for (int i = -halfHeight; i <= halfHeight; ++i)
        for (int j = -halfWidth; j <= halfWidth; ++j)
            if (i * i + j * j <= radius * radius && halfWidth + j < patch.Width() &&
                halfHeight + i < patch.Height())
                patch.SetMaskBit(halfWidth + j, halfHeight + i, 1);
}

void PastePatch(CxImage& picture, const CxImage& patch, Point topLeft, const CxImage* mask) {
    const Rect inside =
        Intersect(Translated(patch.Bounds(), topLeft.x, topLeft.y), picture.Bounds());
    if (inside.IsEmpty())
        return;
    for (int y = inside.top; y < inside.bottom; ++y) {
        for (int x = inside.left; x < inside.right; ++x) {
            const Point from{x - topLeft.x, y - topLeft.y};
            if (mask != nullptr && mask->MaskBitAt(from) == 0)
                continue;
            picture.SetColourAt({x, y}, patch.ColourAt(from));
        }
    }
}
