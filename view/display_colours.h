#pragma once

#include "core/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class CxImage;

// The picture's colours as the screen should show them: from the picture's embedded ICC
// profile to the screen's (sRGB when the screen has none), perceptual intent, through lookup
// tables made once with Little CMS. The view shows a copy of the picture converted with it;
// the picture's own pixels stay as they are.
//
// Where both profiles are a matrix and three tone curves (nearly every camera and screen
// profile: sRGB, Adobe RGB, Display P3, ProPhoto), each channel is made linear by a table,
// the colour goes through one 3 x 3 matrix and back through the screen's curves by a table:
// a few nanoseconds a pixel. Other profiles sample the transform on a 33 x 33 x 33 grid and
// interpolate between its nodes (tetrahedral, as Little CMS itself does). Either keeps each
// colour within a level of the exact transform.
class DisplayColours {
public:
    // Null when there is nothing to convert: no picture profile, one Little CMS cannot read
    // or use (not RGB or gray), or a screen profile that is not RGB; an empty screen profile
    // stands for sRGB.
    static std::unique_ptr<DisplayColours> Make(const std::vector<std::uint8_t>& pictureProfile,
                                                const std::vector<std::uint8_t>& screenProfile);

    // Converts `count` 0xffRRGGBB words in place.
    void Apply(std::uint32_t* pixels, std::int64_t count) const;
    // Puts the picture's top-down rectangle `area` (clipped to it) into `shown` converted;
    // `shown` is a 24-bit picture of the picture's size.
    void Convert(const CxImage& picture, Rect area, CxImage& shown) const;

    static constexpr int kNodes = 33;
    // Steps of the square root of the screen's linear light in the matrix path's output
    // tables.
    static constexpr int kLightSteps = 4096;

private:
    DisplayColours() = default;
    bool TakeMatrixShaper(void* picture, void* screen);
    void ApplyMatrix(std::uint32_t* pixels, std::int64_t count) const;
    void ApplyGrid(std::uint32_t* pixels, std::int64_t count) const;

    // The matrix path, when `matrix_` is set: the picture's channel value to linear light, the
    // matrix from that to the screen's linear light, and the screen's value of each step of
    // its root, in its place in a 0xffRRGGBB word.
    bool matrix_ = false;
    float linear_[3][256]{};
    float toScreen_[9]{};
    std::vector<std::uint32_t> encoded_;

    // The grid path. Per channel value: the grid cell below it and the position in the cell, 0 to
    // 255.
    struct Axis {
        std::uint16_t cell[256];
        std::uint8_t fraction[256];
    };
    Axis axis_{};
    // kNodes^3 nodes, red slowest, each red, green, blue in 8.8 fixed point, one spare.
    std::vector<std::uint16_t> nodes_;
};
