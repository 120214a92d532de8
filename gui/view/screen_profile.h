#pragma once

#include <cstdint>
#include <vector>

// The ICC profile of the screen, as colour management tools publish it on X: the
// `_ICC_PROFILE` property of the root window. Empty when it is not set or the display is not
// X (the offscreen platform, Wayland): the screen is then taken for sRGB.
std::vector<std::uint8_t> ScreenProfile();
