/*
 * Checks how a square patch is cut around a picture point, masked with a disc and pasted back. The
 * pictures give each position a colour of its own, so a patch pixel's colour tells which picture
 * pixel it came from. Two row orders meet here: points and patch coordinates passed to At count
 * rows from the top, while SetPixel, PixelColor and the PatchBox count from the bottom, and the
 * tests convert between them.
 */
#include "retouch/patch.h"

#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct BorderCase {
    int x, y;
    std::vector<int> columns; // picture column shown in each patch column, left to right
    std::vector<int> rows;    // picture row (top-down) shown in each patch row, top to bottom
};

// Also checks that PatchInside tells the pixels the picture gives from those completing it.
TEST(ExtractPatch, CompletesTheSquareBeyondEachEdge) {
    const int width = 9, height = 8;
    const CxImage picture = NamedPicture(width, height);
    // Radius 2 asks for the columns x - 2 to x + 2. At x = 0 the left edge mirrors -2 and -1 to 2
    // and 1; at x = 8 the right edge shows 8 again for 9 and 10.
    const BorderCase cases[] = {
        {0, 4, {2, 1, 0, 1, 2}, {2, 3, 4, 5, 6}},                  // left: mirrored
        {width - 1, 4, {6, 7, 8, 8, 8}, {2, 3, 4, 5, 6}},          // right: repeated
        {4, 0, {2, 3, 4, 5, 6}, {0, 0, 0, 1, 2}},                  // top: repeated
        {4, height - 1, {2, 3, 4, 5, 6}, {5, 6, 7, 6, 5}},         // bottom: mirrored
        {0, 0, {2, 1, 0, 1, 2}, {0, 0, 0, 1, 2}},                  // a corner
        {2, 2, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},                  // r from left and top
        {width - 3, height - 3, {4, 5, 6, 7, 8}, {3, 4, 5, 6, 7}}, // interior, far corner
        {width - 2, height - 2, {5, 6, 7, 8, 8}, {4, 5, 6, 7, 6}}, // just beyond it
    };
    for (const BorderCase& c : cases) {
        CxImage patch;
        ExtractPatch(picture, {c.x, c.y}, 2, patch);
        ASSERT_EQ(patch.Width(), 5);
        ASSERT_EQ(patch.Height(), 5);
        EXPECT_EQ(patch.BitsPerPixel(), 24);
        const PatchBox inside = PatchInside(picture, {c.x, c.y}, 2);
        for (int v = 0; v < 5; ++v) {
            for (int u = 0; u < 5; ++u) {
                EXPECT_EQ(At(patch, u, v), Named(c.columns[u], c.rows[v]))
                    << "point " << c.x << "," << c.y << " patch " << u << "," << v;
                const int row = 4 - v; // upwards, as the box counts
                const bool inBox = inside.left <= u && u <= inside.right && inside.bottom <= row &&
                                   row <= inside.top;
                // A completed pixel shows another index than the one asked for, which lies off the
                // picture. For x = 0 and u = 0, column -2 is asked for and 2 is shown, so the
                // pixel must be outside the box.
                EXPECT_EQ(inBox, c.columns[u] == c.x - 2 + u && c.rows[v] == c.y - 2 + v)
                    << "point " << c.x << "," << c.y << " patch " << u << "," << v;
            }
        }
    }
}

TEST(ExtractPatch, LeavesThePatchAloneForAPointOutside) {
    const CxImage picture = NamedPicture(6, 5);
    for (auto [x, y] : {std::pair{-1, 2}, {6, 2}, {2, -1}, {2, 5}}) {
        CxImage patch = NamedPicture(3, 3);
        ExtractPatch(picture, {x, y}, 2, patch);
        EXPECT_EQ(patch.Width(), 3);
        EXPECT_EQ(At(patch, 1, 1), Named(1, 1));
    }
}

TEST(ExtractPatch, BringsEveryIndexInsideATinyPicture) {
    const CxImage picture = NamedPicture(2, 3);
    CxImage patch;
    // The patch asks for columns -5 to 7 of a picture 2 wide. Mirroring -5 once gives 5, still
    // outside, so a single fold is not enough.
    ExtractPatch(picture, {1, 1}, 6, patch);
    ASSERT_EQ(patch.Width(), 13);
    EXPECT_EQ(At(patch, 6, 6), Named(1, 1));
    for (int v = 0; v < 13; ++v) {
        for (int u = 0; u < 13; ++u) {
            // A picture pixel's own colour: the position it names lies inside.
            const Rgba c = At(patch, u, v);
            const int x = c.red / 3;
            const int y = c.green / 3;
            EXPECT_TRUE(x < 2 && y < 3 && c == Named(x, y)) << u << "," << v;
        }
    }
}

TEST(ExtractPatch, KeepsThePaletteOfAPaletteSource) {
    CxImage picture;
    ASSERT_TRUE(picture.Create(4, 4, 4));
    picture.SetPaletteColor(5, {200, 10, 30, 255});
    // SetPixel counts rows upwards, so row 3 of 4 is the top one: this is the point (0, 0) that
    // ExtractPatch is given below.
    picture.SetPixel(0, 3, {200, 10, 30, 255});
    CxImage patch;
    ExtractPatch(picture, {0, 0}, 3, patch);
    EXPECT_EQ(patch.BitsPerPixel(), 4);
    EXPECT_EQ(At(patch, 3, 3), (Rgba{200, 10, 30, 255}));
}

TEST(MakeDiscMask, SetsTheDiscOfEachRadius) {
    for (int radius : {0, 1, 2, 5, 12, 25}) {
        CxImage patch;
        ASSERT_TRUE(patch.Create(2 * radius + 21, 2 * radius + 21, 24));
        MakeDiscMask(patch, radius);
        const int centre = radius + 10;
        for (int y = 0; y < patch.Height(); ++y) {
            // Each row of the disc spans floor(sqrt(r^2 - dy^2)) either side of the centre.
            const int dy = y - centre;
            // At radius 5 and dy = 3 the half span is sqrt(16) = 4. Rows beyond the disc get -1,
            // which no distance can reach, so their bits must all be 0.
            const int halfSpan = std::abs(dy) <= radius
                                     ? static_cast<int>(std::sqrt(radius * radius - dy * dy))
                                     : -1;
            for (int x = 0; x < patch.Width(); ++x)
                EXPECT_EQ(patch.MaskBit(x, y), std::abs(x - centre) <= halfSpan ? 1 : 0)
                    << "radius " << radius << " at " << x << "," << y;
        }
    }
}

TEST(PastePatch, WritesOnlyInsideThePictureAndTheMask) {
    const Rgba before{1, 2, 3, 255};
    CxImage picture;
    ASSERT_TRUE(picture.Create(6, 5, 24));
    CxImage patch = NamedPicture(5, 5);
    MakeDiscMask(patch, 1);
    for (bool masked : {false, true}) {
        // The patch hangs over the top left corner, then over the bottom right one, then fits
        // inside.
        for (auto [left, top] : {std::pair{-2, -2}, {3, 2}, {1, 0}}) {
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x)
                    picture.SetPixel(x, y, before);
            PastePatch(picture, patch, {left, top}, masked ? &patch : nullptr);
            for (int row = 0; row < 5; ++row) {
                for (int column = 0; column < 6; ++column) {
                    const int u = column - left, v = row - top;
                    const bool inPatch = u >= 0 && u < 5 && v >= 0 && v < 5;
                    // The disc of radius 1 is the patch centre (2, 2) and its four neighbours.
                    // With left = top = -2 the centre falls on picture pixel (0, 0), so only that
                    // pixel and those right of it and below it are written.
                    const bool inDisc = (u - 2) * (u - 2) + (v - 2) * (v - 2) <= 1;
                    const bool written = inPatch && (!masked || inDisc);
                    EXPECT_EQ(picture.PixelColor(column, 4 - row), written ? Named(u, v) : before)
                        << "at " << column << "," << row << " left " << left << " top " << top;
                }
            }
        }
    }
}

} // namespace
