/*
 * Prints a colour's three channels in decimal through a 40-byte buffer, which snprintf never
 * overruns.
 */
#include "view/pixel_text.h"

#include <cstdio>

std::string FormatPixelColour(Rgba colour) {
    char text[40];
    std::snprintf(text, sizeof text, "RGB:(%li, %li, %li)", static_cast<long>(colour.red),
                  static_cast<long>(colour.green), static_cast<long>(colour.blue));
    return text;
}
