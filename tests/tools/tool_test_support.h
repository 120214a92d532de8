/*
 * Gives the tool tests a document that logs change reports, pictures whose colours encode
 * position, and pixel helpers that turn the tools' top-down rows into CxImage's bottom-up ones.
 */
#pragma once

#include "document/retouch_document.h"

#include <gtest/gtest.h>

#include <vector>

// A document that remembers the rectangles the tools report.
class RecordingDocument : public RetouchDocument {
public:
    // Reports are kept in call order, repeats included, so tests can check their number as well as
    // their content.
    void PictureChanged(const PictureRect& rect) override { changes.push_back(rect); }
    std::vector<PictureRect> changes;
};

inline Rgba Level(int value) {
    const auto v = static_cast<std::uint8_t>(value);
    return {v, v, v, 255};
}

// A colour that names its top-down position.
inline Rgba Named(int x, int y) {
    // The products wrap at 256, but since 3 shares no factor with 256, red repeats only after 256
    // columns and green after 256 rows.
    return {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 3),
            static_cast<std::uint8_t>((x + y) % 256), 255};
}

inline CxImage NamedPicture(int width, int height) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, height - 1 - y, Named(x, y));
    return picture;
}

// Pixel access in top-down coordinates, as the tools take them.
inline Rgba At(const CxImage& picture, int x, int y) {
    // In a picture 80 rows high, top-down row 0 is CxImage row 79.
    return picture.PixelColor(x, picture.Height() - 1 - y);
}
inline void Put(CxImage& picture, int x, int y, Rgba colour) {
    picture.SetPixel(x, picture.Height() - 1 - y, colour);
}

inline bool SamePixels(const CxImage& a, const CxImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    // Both pictures have the same height here, so rows need no flipping.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelColor(x, y) != b.PixelColor(x, y))
                return false;
    return true;
}
