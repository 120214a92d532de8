#pragma once

#include "core/image.h"

#include <string>

// "RGB:(r, g, b)" of one pixel: the text the view offers for the pixel under the pointer.
std::string FormatPixelColour(Rgba colour);
