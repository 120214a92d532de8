/*
 * Checks the picture class on small images built in memory: creation and its refusals, memory
 * layout, gray conversion, palettes, alpha, cropping, copying, channel splitting and the paste
 * mask. The tests set pixels in container coordinates, where y 0 is the bottom row, while crop
 * rectangles count from the top. MarkedImage gives each pixel a colour derived from its position,
 * so that a test can tell which source pixel ended up where.
 */
#include "core/image.h"

#include <gtest/gtest.h>

namespace {

// A colour that tells where it came from.
Rgba Mark(int x, int y) {
    // The casts would wrap above 255, but the largest picture here is 9 by 7, so red stops at 8 *
    // 7 = 56 and green at 6 * 11 = 66.
    return {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
            static_cast<std::uint8_t>(x + y), 255};
}

CxImage MarkedImage(int width, int height) {
    CxImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, Mark(x, y));
    return image;
}

TEST(CxImage, CreateGivesABlankImageOrFails) {
    CxImage image;
    ASSERT_TRUE(image.Create(5, 3, 24));
    EXPECT_TRUE(image.HasPixels());
    // Five pixels of 3 bytes take 15, rounded up to 16; three such rows make the 48 bytes below.
    EXPECT_EQ(image.RowStride(), 16); // rows padded to 4 bytes
    EXPECT_EQ(image.DataSize(), 48);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.PixelColor(x, y), (Rgba{0, 0, 0, 255}));

    // The image still holds the 5x3 picture when this loop starts, so the HasPixels check after it
    // shows that refused calls also drop the old picture.
    for (auto [w, h, bits] : {std::tuple{0, 3, 24}, {5, 0, 8}, {-1, 3, 24}, {5, 3, 16}, {5, 3, 32}})
        EXPECT_FALSE(image.Create(w, h, bits)) << w << "x" << h << "x" << bits;
    EXPECT_FALSE(image.HasPixels());
    EXPECT_FALSE(image.Create(100000, 100000, 24)); // refused before any allocation
}

TEST(CxImage, RowsCountFromTheBottom) {
    CxImage image;
    ASSERT_TRUE(image.Create(4, 3, 24));
    image.SetPixel(1, 0, {10, 20, 30, 255});
    const DibDescription dib = image.DibHeader();
    EXPECT_EQ(dib.height, -3); // stored top-down, so the bottom row is the last in memory
    // Container row 0 is the third row in memory, hence two strides down; x = 1 then begins 3
    // bytes in.
    const std::uint8_t* bottom = dib.bits + 2 * dib.stride;
    EXPECT_EQ(bottom + 3, image.RowPointer(0) + 3);
    EXPECT_EQ(bottom[3], 30); // blue, green, red in memory
    EXPECT_EQ(bottom[4], 20);
    EXPECT_EQ(bottom[5], 10);
}

TEST(CxImage, PixelGrayUsesTheIntegerWeightsAndTruncates) {
    CxImage image;
    ASSERT_TRUE(image.Create(5, 1, 24));
    const Rgba colours[] = {
        {255, 255, 255, 255}, {1, 1, 1, 255}, {0, 0, 8, 255}, {0, 0, 9, 255}, {200, 30, 77, 255}};
    for (int x = 0; x < 5; ++x)
        image.SetPixel(x, 0, colours[x]);
    // The sums below use weights 306, 601 and 117, which add up to 1024, so white stays 255. Blue
    // 8 gives 936, which rounding would lift to 1 but the shift drops to 0.
    EXPECT_EQ(image.PixelGray(0, 0), 255);
    EXPECT_EQ(image.PixelGray(1, 0), 1);  // 1024 >> 10
    EXPECT_EQ(image.PixelGray(2, 0), 0);  // 936 >> 10
    EXPECT_EQ(image.PixelGray(3, 0), 1);  // 1053 >> 10
    EXPECT_EQ(image.PixelGray(4, 0), 86); // (61200 + 18030 + 9009) >> 10
}

TEST(CxImage, PalettePixelsTakeTheNearestEntryAndKeepAlpha) {
    CxImage image;
    ASSERT_TRUE(image.Create(2, 2, 4));
    EXPECT_EQ(image.PaletteSize(), 16);
    EXPECT_EQ(image.PaletteColor(15), (Rgba{255, 255, 255, 255})); // gray ramp by default
    image.SetPaletteColor(3, {200, 0, 0, 255});
    // No gray of the ramp is as close as entry 3, so index 3 is stored and the pixel reads back as
    // 200, 0, 0, not as the colour asked for.
    image.SetPixel(1, 1, {190, 20, 10, 255});
    EXPECT_EQ(image.PixelIndex(1, 1), 3);
    EXPECT_EQ(image.PixelColor(1, 1), (Rgba{200, 0, 0, 255}));

    CxImage colour;
    ASSERT_TRUE(colour.Create(1, 1, 24));
    ASSERT_TRUE(colour.CreateAlpha());
    colour.AlphaRowPointer(0)[0] = 40;
    // The colour passed in has alpha 255, yet 40 must survive: SetPixel leaves the alpha plane
    // alone.
    colour.SetPixel(0, 0, {1, 2, 3, 255});
    EXPECT_EQ(colour.PixelColor(0, 0), (Rgba{1, 2, 3, 40}));
}

TEST(CxImage, CropToTakesATopDownRectangle) {
    const CxImage image = MarkedImage(9, 7);
    CxImage part;
    ASSERT_TRUE(image.CropTo({2, 1, 6, 4}, part)); // columns 2..5, top-down rows 1..3
    ASSERT_EQ(part.Width(), 4);
    ASSERT_EQ(part.Height(), 3);
    // Both images flip y. For top = 0 and x = 0, the part's pixel (0, 2) is the source's top-down
    // row 1, which is container row 6 - 1 = 5, column 2.
    for (int top = 0; top < 3; ++top)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(part.PixelColor(x, 2 - top), Mark(2 + x, 6 - (1 + top))) << x << "," << top;

    ASSERT_TRUE(image.CropTo({-3, 5, 4, 99}, part)); // clipped to the picture
    EXPECT_EQ(part.Width(), 4);
    EXPECT_EQ(part.Height(), 2);
    // Equal left and right edges, or a rectangle wholly beyond the 9 columns, leave nothing to
    // copy.
    EXPECT_FALSE(image.CropTo({4, 4, 4, 6}, part));
    EXPECT_FALSE(image.CropTo({10, 0, 12, 3}, part));
}

TEST(CxImage, CropToKeepsDepthPaletteAndAlpha) {
    CxImage image;
    ASSERT_TRUE(image.Create(6, 6, 8));
    image.SetPaletteColor(7, {1, 2, 3, 255});
    image.SetPixel(4, 1, {1, 2, 3, 255});
    ASSERT_TRUE(image.CreateAlpha());
    image.AlphaRowPointer(1)[4] = 99;
    CxImage part;
    // Container row 1 of six is top-down row 4, the middle row of the part, so column 4 lands at
    // (1, 1).
    ASSERT_TRUE(image.CropTo({3, 3, 6, 6}, part)); // top-down rows 3..5 hold container row 1
    EXPECT_EQ(part.BitsPerPixel(), 8);
    EXPECT_EQ(part.PixelIndex(1, 1), 7);
    EXPECT_EQ(part.PixelColor(1, 1), (Rgba{1, 2, 3, 99}));
}

TEST(CxImage, CopiesAreIndependent) {
    CxImage image = MarkedImage(3, 3);
    image.SetDpiX(300);
    ASSERT_TRUE(image.CreatePasteMask());
    CxImage copy(image);
    // The source changes after the copy was taken; a shared pixel or mask buffer would show up in
    // the checks below.
    image.SetPixel(1, 1, {0, 0, 0, 255});
    image.SetMaskBit(1, 1, 0);
    EXPECT_EQ(copy.PixelColor(1, 1), Mark(1, 1));
    EXPECT_EQ(copy.MaskBit(1, 1), 1);
    EXPECT_EQ(copy.DpiX(), 300);
    CxImage assigned;
    assigned = copy;
    EXPECT_EQ(assigned.PixelColor(2, 0), Mark(2, 0));
}

TEST(CxImage, SplitChannelsGivesGrayPalettePlanes) {
    CxImage image;
    ASSERT_TRUE(image.Create(2, 1, 4));
    image.SetPaletteColor(5, {10, 200, 33, 255});
    image.SetPixel(1, 0, {10, 200, 33, 255});
    CxImage red, green, blue;
    ASSERT_TRUE(image.SplitChannels(red, green, blue));
    for (const CxImage* plane : {&red, &green, &blue}) {
        EXPECT_EQ(plane->BitsPerPixel(), 8);
        EXPECT_EQ(plane->PaletteColor(77), (Rgba{77, 77, 77, 255}));
    }
    EXPECT_EQ(red.PixelGray(1, 0), 10);
    EXPECT_EQ(green.PixelGray(1, 0), 200);
    EXPECT_EQ(blue.PixelGray(1, 0), 33);
}

TEST(CxImage, PasteMaskStartsSetAndClears) {
    CxImage image;
    ASSERT_TRUE(image.Create(3, 2, 24));
    ASSERT_TRUE(image.CreatePasteMask());
    EXPECT_EQ(image.MaskBit(2, 1), 1);
    image.ClearPasteMask(0);
    EXPECT_EQ(image.MaskBit(2, 1), 0);
    image.SetMaskBit(0, 1, 1);
    EXPECT_EQ(image.MaskBit(0, 1), 1);
    EXPECT_EQ(image.MaskBit(0, 0), 0);
}

TEST(CxImage, CopyPaletteTakesTheEntries) {
    CxImage source, target;
    ASSERT_TRUE(source.Create(1, 1, 8));
    ASSERT_TRUE(target.Create(1, 1, 8));
    source.SetPaletteColor(200, {9, 8, 7, 255});
    target.CopyPalette(source);
    EXPECT_EQ(target.PaletteColor(200), (Rgba{9, 8, 7, 255}));
}

} // namespace
