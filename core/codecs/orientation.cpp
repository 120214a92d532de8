/*
 * Turns or mirrors a picture according to its EXIF orientation by building a second image and
 * moving it over the first. For each pixel of the new image, StoredPosition gives the place in the
 * old one to copy from, so every target pixel is written exactly once.
 */
#include "core/codecs/orientation.h"

#include "core/image.h"

#include <cstring>

namespace {

// Where the upright pixel (x, y), counted top-down, lies in the stored picture of width w and
// height h.
Point StoredPosition(int orientation, int x, int y, int w, int h) {
    // For 6 and a stored 4 x 3 picture, the upright one is 3 x 4: its pixel (0, 0) comes from (0,
    // 2), the stored bottom left, and (2, 0) from (0, 0).
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {y, h - 1 - x};
    case 7:
        return {w - 1 - y, h - 1 - x};
    case 8:
        return {w - 1 - y, x};
    default:
        return {x, y};
    }
}

} // namespace

bool ApplyExifOrientation(CxImage& image, int orientation) {
    if (orientation < 2 || orientation > 8 || !image.HasPixels())
        return true;
    const int w = image.Width();
    const int h = image.Height();
    // Orientations 5 to 8 exchange rows and columns, so the new width is the old height.
    const bool swap = orientation >= 5;
    CxImage upright;
    if (!upright.Create(swap ? h : w, swap ? w : h, image.BitsPerPixel()))
        return false;
    upright.CopyPalette(image);
    upright.SetDpiX(image.DpiX());
    upright.SetMetadata(image.MetadataShared());
    if (image.HasAlpha())
        upright.CreateAlpha();
    // Palette pictures hold one index byte per pixel, others three colour bytes.
    const int bytes = image.IsPalette() ? 1 : 3;
    for (int y = 0; y < upright.Height(); ++y) {
        std::uint8_t* target = upright.TopDownRow(y);
        std::uint8_t* targetAlpha = image.HasAlpha() ? upright.TopDownAlphaRow(y) : nullptr;
        for (int x = 0; x < upright.Width(); ++x) {
            const Point p = StoredPosition(orientation, x, y, w, h);
            std::memcpy(target + static_cast<std::size_t>(bytes) * x,
                        image.TopDownRow(p.y) + static_cast<std::size_t>(bytes) * p.x, bytes);
            if (targetAlpha)
                targetAlpha[x] = image.TopDownAlphaRow(p.y)[p.x];
        }
    }
    // The original is replaced only now, so a failed Create leaves it untouched.
    image = std::move(upright);
    return true;
}
