#pragma once

#include "view/display_colours.h"

#include <fstream>
#include <iterator>
#include <memory>

// Adobe RGB to an sRGB screen, from Debian's icc-profiles-free; null when it is missing.
inline std::unique_ptr<DisplayColours> AdobeRgbColours() {
    std::ifstream file("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", std::ios::binary);
    return DisplayColours::Make(
        {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}, {});
}
