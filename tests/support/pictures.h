#pragma once

#include "core/image.h"

#include <gtest/gtest.h>

#include <cstdint>

// Pictures for the tests, and pixel access in top-down coordinates, as the tools and the
// command line take points.

inline Rgba At(const CxImage& picture, int x, int y) {
    return picture.ColourAt({x, y});
}
inline void Put(CxImage& picture, int x, int y, Rgba colour) {
    picture.SetColourAt({x, y}, colour);
}

inline Rgba Level(int value) {
    const auto v = static_cast<std::uint8_t>(value);
    return {v, v, v, 255};
}

// A colour that names its top-down position: no two pixels of a picture up to 256 x 256 share
// one.
inline Rgba Named(int x, int y) {
    return {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 3),
            static_cast<std::uint8_t>((x + y) % 256), 255};
}

inline CxImage NamedPicture(int width, int height) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(picture, x, y, Named(x, y));
    return picture;
}

inline CxImage Filled(int width, int height, Rgba colour, int bitsPerPixel = 24) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(width, height, bitsPerPixel));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, colour);
    return picture;
}

inline bool SamePixels(const CxImage& a, const CxImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelColor(x, y) != b.PixelColor(x, y))
                return false;
    return true;
}
