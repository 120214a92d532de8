/*
 * Checks the text of a pixel's colour, which leaves out alpha.
 */
#include "view/pixel_text.h"

#include <gtest/gtest.h>

TEST(PixelText, NamesTheColourAndNotTheAlpha) {
    EXPECT_EQ(FormatPixelColour({255, 0, 0, 255}), "RGB:(255, 0, 0)");
    EXPECT_EQ(FormatPixelColour({1, 20, 130, 0}), "RGB:(1, 20, 130)");
}
