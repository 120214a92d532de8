#include "retouch/wire_planes.h"

#include <gtest/gtest.h>

namespace {

// A patch whose value rises by 10 a column and 1 a row, as bilinear sampling reproduces
// between pixels; its colours are the grays of the same values.
WirePlanes LinearPlanes(int side) {
    CxImage patch;
    EXPECT_TRUE(patch.Create(side, side, 24));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const auto v = static_cast<std::uint8_t>(10 * x + y);
            patch.SetPixel(x, y, {v, v, v, 255});
        }
    }
    WirePlanes planes;
    ReadWirePlanes(patch, {}, 2, planes);
    return planes;
}

TEST(WirePlanes, SamplesBetweenPixelsAndReadsTheEdgePixelsBeyondTheEdges) {
    const WirePlanes planes = LinearPlanes(6);
    struct Case {
        float x, y;
        float expected; // 10 x + y, x and y clamped to 0 .. 4.999
    };
    const Case cases[] = {
        {2.0f, 3.0f, 23.0f},  {2.5f, 3.25f, 28.25f}, {0.0f, 0.0f, 0.0f},    {-3.0f, 1.5f, 1.5f},
        {1.5f, -2.0f, 15.0f}, {5.0f, 2.0f, 51.99f},  {9.0f, 9.0f, 54.989f}, {4.999f, 0.0f, 49.99f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(planes.SampleValue(c.x, c.y), c.expected, 1e-3f) << c.x << ", " << c.y;
        const Texel texel = planes.Sample(c.x, c.y);
        EXPECT_NEAR(texel.value, c.expected, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(texel.red, c.expected, 1e-3f) << c.x << ", " << c.y;
    }
}

TEST(ClampedCorner, KeepsTheFourPixelsInsideThePatch) {
    struct Case {
        float x, y;
        std::size_t cell;
    };
    // Side 6: the bottom-left pixel of the four, row by row from the bottom.
    const Case cases[] = {{0.0f, 0.0f, 0},  {2.7f, 1.2f, 8}, {-1.0f, -1.0f, 0},
                          {5.0f, 5.0f, 28}, {7.5f, 0.5f, 4}, {0.5f, 99.0f, 24}};
    for (const Case& c : cases) {
        const Corner corner = ClampedCorner(c.x, c.y, 6);
        EXPECT_EQ(corner.cell, c.cell) << c.x << ", " << c.y;
        EXPECT_GE(corner.fx, 0.0f);
        EXPECT_LT(corner.fx, 1.0f);
        EXPECT_GE(corner.fy, 0.0f);
        EXPECT_LT(corner.fy, 1.0f);
    }
}

} // namespace

TEST(WirePlanes, ValuesShowALineInTheChannelsItDiffersInAndTellWhetherItIsLighter) {
    struct Case {
        const char* name;
        Rgba ground, line;
        bool lighter;
    };
    const Case cases[] = {
        {"dark cable on a gray sky", {150, 150, 150, 255}, {40, 40, 40, 255}, false},
        {"dark cable on a blue sky", {60, 90, 200, 255}, {30, 30, 40, 255}, false},
        {"sunlit cable on dark foliage", {30, 50, 25, 255}, {170, 170, 160, 255}, true},
        // As bright as the sky's blue, the sky's largest channel: a plane of the largest
        // channel would not show it.
        {"gray cable on a dusk sky", {45, 60, 110, 255}, {110, 110, 110, 255}, true},
    };
    constexpr int kSide = 31;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage patch;
        ASSERT_TRUE(patch.Create(kSide, kSide, 24));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                patch.SetPixel(x, y, y == kSide / 2 ? c.line : c.ground);
        WirePlanes planes;
        ReadWirePlanes(patch, {0, 0, kSide - 1, kSide - 1}, 8, planes);
        const float ground = planes.Value(3, 3);
        const float line = planes.Value(3, kSide / 2);
        EXPECT_GT(c.lighter ? line - ground : ground - line, 40.0f);
        EXPECT_EQ(planes.detailSkew > 0.0f, c.lighter);
    }
}
