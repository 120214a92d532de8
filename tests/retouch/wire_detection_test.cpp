#include "retouch/wire_detection.h"

#include "retouch/wire_removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

// A patch of grain with a dark slanted line, a dark blot off the centre and a strong edge,
// in the 24-bit form or reduced to a 16-entry palette.
CxImage Scene(int side, unsigned seed, int bitsPerPixel) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-6, 6);
    CxImage patch;
    EXPECT_TRUE(patch.Create(side, side, bitsPerPixel));
    const int c = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int level = (x > c + side / 5 ? 90 : 170) + grain(random);
            if (std::abs(y - c - (x - c) / 3) <= 1)
                level = 40 + grain(random);
            if (std::abs(x - c + side / 4) + std::abs(y - c - side / 4) <= 2)
                level = 30;
            const auto v = static_cast<std::uint8_t>(std::clamp(level, 0, 255));
            patch.SetPixel(x, y, {v, static_cast<std::uint8_t>(v / 2 + 60), v, 255});
        }
    }
    return patch;
}

// The detection worked out plainly over the whole patch from the building blocks: the pixels
// the adaptive threshold turns black, grown three times into neighbours whose edge is stronger
// than the disc's upper median edge, each pass reading the mask as it began; then those of the
// disc, row by row.
std::vector<PatchPixel> PlainDetection(const CxImage& patch, int window, int border) {
    const int side = patch.Width();
    const int radius = side / 2 - std::max(window / 2, border);
    auto inDisc = [&](int x, int y) {
        const int dx = x - side / 2, dy = y - side / 2;
        return dx * dx + dy * dy <= radius * radius;
    };
    CxImage thresholded = patch;
    AdaptiveThreshold(thresholded, window, -4);
    GradientGrid gradient;
    ColourGradient(patch, gradient);
    std::vector<int> discGradients;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (radius >= 0 && inDisc(x, y))
                discGradients.push_back(gradient.At(y, x));
    if (discGradients.empty())
        return {};
    std::sort(discGradients.begin(), discGradients.end());
    const int median = discGradients[discGradients.size() / 2];

    std::vector<std::vector<bool>> wire(side, std::vector<bool>(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            wire[y][x] = thresholded.PixelGray(x, y) < 128;
    for (int pass = 0; pass < 3; ++pass) {
        const auto before = wire;
        for (int y = 1; y < side - 1; ++y) {
            for (int x = 1; x < side - 1; ++x) {
                bool nextToWire = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        nextToWire = nextToWire || before[y + dy][x + dx];
                if (!before[y][x] && nextToWire && gradient.At(y, x) > median)
                    wire[y][x] = true;
            }
        }
    }
    std::vector<PatchPixel> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (wire[y][x] && inDisc(x, y))
                pixels.push_back({x, y});
    return pixels;
}

TEST(FindWire, AgreesWithThePlainWholePatchDetection) {
    struct Case {
        int side, window, border, bitsPerPixel;
    };
    const Case cases[] = {
        {25, kWireWindow, kWireBorder, 24},
        {45, kWireWindow, kWireBorder, 24},
        {71, kWireWindow, kWireBorder, 24},
        {45, kWireWindow, kWireBorder, 4},
        {31, 5, 6, 24}, // the border, not the window, sets the ring's width
        {21, 3, 1, 24}, // the disc reaches the patch's rim
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const CxImage patch = Scene(c.side, seed, c.bitsPerPixel);
            const auto found = FindWire(patch, c.window, c.border);
            const auto expected = PlainDetection(patch, c.window, c.border);
            ASSERT_FALSE(expected.empty());
            ASSERT_EQ(found.size(), expected.size()) << "side " << c.side << ", seed " << seed;
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i].x, expected[i].x) << "side " << c.side << ", seed " << seed;
                EXPECT_EQ(found[i].y, expected[i].y) << "side " << c.side << ", seed " << seed;
            }
        }
    }
}

TEST(FindWire, GrowsIntoTheDiscFromThreePixelsBeyondIt) {
    // A disc of radius 9 in a patch of side 31, the means reaching 13 pixels from the centre:
    // a dark pixel three pixels right of the disc, and a faint light row above the pixels
    // between them, which gives those pixels an edge stronger than the disc's median (0) while
    // they stay as light as their surroundings.
    constexpr int kSide = 31, kCentre = 15, kRadius = 9;
    CxImage patch;
    ASSERT_TRUE(patch.Create(kSide, kSide, 24));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            patch.SetPixel(x, y, {150, 150, 150, 255});
    for (int x = kCentre + kRadius - 2; x <= kCentre + kRadius + 4; ++x)
        patch.SetPixel(x, kCentre + 1, {153, 153, 153, 255});
    patch.SetPixel(kCentre + kRadius + 3, kCentre, {100, 100, 100, 255});

    const auto found = FindWire(patch, 5, 6);
    const auto expected = PlainDetection(patch, 5, 6);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].x, expected[i].x);
        EXPECT_EQ(found[i].y, expected[i].y);
    }
    // Three passes carry the dark pixel to the disc's rightmost pixel, and no farther.
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](PatchPixel p) {
        return p.x == kCentre + kRadius && p.y == kCentre;
    }));
}

} // namespace
