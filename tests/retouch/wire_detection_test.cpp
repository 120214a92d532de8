#include "retouch/wire_detection.h"

#include <gtest/gtest.h>

namespace {

CxImage Uniform(int width, int height, Rgba colour) {
    CxImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, colour);
    return image;
}

TEST(ColourGradient, MeasuresAStepInAllChannelsAndLeavesTheRimZero) {
    CxImage image = Uniform(6, 5, {0, 0, 0, 255});
    for (int y = 0; y < 5; ++y)
        for (int x = 3; x < 6; ++x)
            image.SetPixel(x, y, {100, 100, 100, 255});
    GradientGrid grid;
    ColourGradient(image, grid);
    ASSERT_EQ(grid.rows, 5);
    ASSERT_EQ(grid.cols, 6);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool rim = x == 0 || x == 5 || y == 0 || y == 4;
            // Next to the step each channel has gx = 4 * 100: sqrt(3 * 400^2) = 692.8 -> 693.
            const int expected = !rim && (x == 2 || x == 3) ? 693 : 0;
            EXPECT_EQ(grid.At(y, x), expected) << x << "," << y;
        }
    }
}

TEST(BoxMean, DividesByTheWindowSquaredInsideTheValidBand) {
    const CxImage image = Uniform(5, 5, {100, 100, 100, 255}); // gray 100
    FloatGrid grid;
    BoxMean(image, 3, grid);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(grid.At(y, x), (x >= 1 && x <= 3 && y >= 1 && y <= 3) ? 100.0f : 0.0f);

    // An even window still sums 2h + 1 = 5 pixels a side but divides by 4 x 4.
    BoxMean(image, 4, grid);
    EXPECT_EQ(grid.At(2, 2), static_cast<float>(25 * 100 / 16));
    EXPECT_EQ(grid.At(1, 2), 0.0f);

    BoxMean(image, 7, grid); // larger than the image
    for (float cell : grid.cells)
        EXPECT_EQ(cell, 0.0f);
}

TEST(AdaptiveThreshold, BlackensPixelsBeyondTheOffsetFromTheirMean) {
    CxImage image = Uniform(7, 7, {120, 120, 120, 255}); // gray 120
    image.SetPixel(3, 3, {112, 112, 112, 255});          // mean 118, t = 114
    image.SetPixel(3, 2, {117, 117, 117, 255});          // above t
    CxImage negative = image, positive = image, zero = image;
    AdaptiveThreshold(negative, 3, -4);
    AdaptiveThreshold(positive, 3, 4);
    AdaptiveThreshold(zero, 3, 0);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool band = x == 0 || x == 6 || y == 0 || y == 6;
            const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
            EXPECT_EQ(negative.PixelColor(x, y), x == 3 && y == 3 ? black : white) << x << y;
            // With a positive offset the band, whose mean is 0, is at or above t = 4.
            EXPECT_EQ(positive.PixelColor(x, y), band ? black : white) << x << "," << y;
            EXPECT_EQ(zero.PixelColor(x, y), white);
        }
    }
}

} // namespace
