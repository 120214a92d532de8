#include "view/screen_copy.h"

#include "tests/view/adobe_rgb_colours.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTile = ScreenCopy::kTile;

CxImage Gradient(int width, int height) {
    CxImage picture;
    picture.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetColourAt({x, y}, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>(x + y)});
        }
    }
    return picture;
}

// Whether the copy holds the picture's pixel converted.
bool Converted(const CxImage& copy, const CxImage& picture, const DisplayColours& colours,
               Point p) {
    const Rgba c = picture.ColourAt(p);
    std::uint32_t word =
        0xff000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    colours.Apply(&word, 1);
    const Rgba shown = copy.ColourAt(p);
    return shown.red == ((word >> 16) & 0xff) && shown.green == ((word >> 8) & 0xff) &&
           shown.blue == (word & 0xff);
}

} // namespace

// What is shown is converted tile by tile, the rest is left alone; a change is converted again
// where it was converted before, and only there.
TEST(ScreenCopy, ConvertsTheTilesShownAndKeepsThemCurrent) {
    const auto colours = AdobeRgbColours();
    ASSERT_NE(colours, nullptr);
    CxImage picture = Gradient(2 * kTile + 40, kTile + 30);
    ScreenCopy copy;
    copy.Reset(&picture, colours.get());
    const CxImage& shown = copy.Show({kTile - 5, 10, kTile + 5, 20});
    ASSERT_NE(&shown, &picture);
    const Point firstTwo[] = {{0, 0}, {kTile - 1, kTile - 1}, {kTile, 0}, {2 * kTile - 1, 5}};
    for (const Point p : firstTwo) {
        EXPECT_TRUE(Converted(shown, picture, *colours, p)) << p.x << ", " << p.y;
    }
    // Not shown: neither the third tile across nor the row below.
    EXPECT_EQ(shown.ColourAt({2 * kTile + 1, 3}).red, 0);
    EXPECT_EQ(shown.ColourAt({5, kTile + 3}).red, 0);

    // A change over a shown tile and one not shown.
    for (int x = kTile + 100; x < 2 * kTile + 20; ++x) {
        picture.SetColourAt({x, 50}, {200, 30, 90});
    }
    copy.Update({kTile + 100, 50, 2 * kTile + 20, 51});
    EXPECT_TRUE(Converted(shown, picture, *colours, {kTile + 100, 50}));
    EXPECT_TRUE(Converted(shown, picture, *colours, {2 * kTile - 1, 50}));
    EXPECT_EQ(shown.ColourAt({2 * kTile + 10, 50}).red, 0);

    // Shown whole, it is the whole picture converted, the change included.
    copy.Show(picture.Bounds());
    for (const Point p :
         {Point{2 * kTile + 10, 50}, Point{2 * kTile + 39, kTile + 29}, Point{3, kTile + 2}}) {
        EXPECT_TRUE(Converted(shown, picture, *colours, p)) << p.x << ", " << p.y;
    }
}
