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

void ExtractPatch(const CxImage& source, int x, int y, int radius, CxImage& patch) {
    const int width = source.Width();
    const int height = source.Height();
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    const int side = 2 * radius + 1;
    if (radius <= x && x < width - radius && radius <= y && y < height - radius) {
        source.CropTo(x - radius, y - radius, x + radius + 1, y + radius + 1, patch);
        return;
    }
    CxImage border;
    if (!border.Create(side, side, source.BitsPerPixel()))
        return;
    border.CopyPalette(source);
    const int yc = height - 1 - y;
    for (int i = 0; i < side; ++i) {
        const int n = MapIntoPicture(yc - radius + i, height);
        for (int j = 0; j < side; ++j) {
            const int m = MapIntoPicture(x - radius + j, width);
            border.SetPixel(j, i, source.PixelColor(m, n));
        }
    }
    patch = std::move(border);
}

PatchBox PatchInside(const CxImage& source, int x, int y, int radius) {
    // Column j holds the picture's column x - radius + j, and row i (upwards) its row
    // y + radius - i counted from the top.
    const int last = 2 * radius;
    return {std::max(radius - x, 0), std::max(y + radius - source.Height() + 1, 0),
            std::min(radius - x + source.Width() - 1, last), std::min(y + radius, last)};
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

void PastePatch(CxImage& picture, const CxImage& patch, int left, int top, const CxImage* mask) {
    const int width = picture.Width();
    const int height = picture.Height();
    const int side = patch.Height();
    // Clip the patch's top-down rows and columns to the picture first.
    const int uBegin = std::max(0, -left);
    const int uEnd = std::min(patch.Width(), width - left);
    const int vBegin = std::max(0, -top);
    const int vEnd = std::min(side, height - top);
    for (int v = vBegin; v < vEnd; ++v) {
        const int patchRow = side - 1 - v;
        const int pictureRow = height - 1 - (top + v);
        for (int u = uBegin; u < uEnd; ++u) {
            if (mask != nullptr && mask->MaskBit(u, patchRow) == 0)
                continue;
            picture.SetPixel(left + u, pictureRow, patch.PixelColor(u, patchRow));
        }
    }
}
