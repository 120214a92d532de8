#pragma once

#include "core/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class CxImage;

// The picture's colours as the screen should show them: from the picture's embedded ICC
// profile to the screen's (sRGB when the screen has none), perceptual intent, through a
// lookup table made once with Little CMS. The view shows a copy of the picture converted with
// it; the picture's own pixels stay as they are.
//
// The table samples the transform on a 33 x 33 x 33 grid and interpolates between its nodes
// (tetrahedral, as Little CMS itself does), which keeps each colour within a level of the
// exact transform at a few nanoseconds a pixel.
class DisplayColours {
public:
    // Null when there is nothing to convert: no picture profile, one Little CMS cannot read
    // or use (not RGB or gray), or a screen profile that is not RGB; an empty screen profile
    // stands for sRGB.
    static std::unique_ptr<DisplayColours> Make(const std::vector<std::uint8_t>& pictureProfile,
                                                const std::vector<std::uint8_t>& screenProfile);

    // Converts `count` 0xffRRGGBB words in place.
    void Apply(std::uint32_t* pixels, std::int64_t count) const;
    // Puts the picture's top-down rectangle `area` (clipped to it) into `shown` converted:
    // `shown` is made a 24-bit picture of the picture's size first when it is not one. False
    // when its pixels cannot be had.
    bool Convert(const CxImage& picture, Rect area, CxImage& shown) const;

    static constexpr int kNodes = 33;

private:
    DisplayColours() = default;

    // Per channel value: the grid cell below it and the position in the cell, 0 to 255.
    struct Axis {
        std::uint16_t cell[256];
        std::uint8_t fraction[256];
    };
    Axis axis_{};
    // kNodes^3 nodes, red slowest, each red, green, blue in 8.8 fixed point, one spare.
    std::vector<std::uint16_t> nodes_;
};
