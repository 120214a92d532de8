/*
 * Checks RemoveWire on small synthetic patches, comparing the pixels it leaves with expectations
 * worked out from the patch's geometry. Helpers draw a patch with a known line and say which
 * pixels must count as wire; a test then hands the patch, a mode, a text for the timings and a
 * seeded jitter source to RemoveWire, which edits the patch in place. Where jitter is expected,
 * its exact value is not: tests bound it, or read it from one channel and hold the others to it.
 * The last test guards the memory kept between calls.
 */
#include "retouch/wire_removal.h"

#include <gtest/gtest.h>

#include "tests/support/pictures.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A patch of the Wire tool at size 25 (side 45, working disc of radius 12) crossed by a
// vertical one-pixel line through its centre column.
constexpr int kSide = 45;
constexpr int kCentre = 22;
// Tied to kSide: side 45 goes with radius 12, as side 21 goes with radius 0 in a later test, so
// neither constant can change alone.
constexpr int kDiscRadius = 12;

CxImage LinePatch(Rgba background, Rgba line, int bitsPerPixel = 24) {
    CxImage patch;
    // The fatal ASSERT macros cannot be used here, because they return without a value and this
    // function returns a picture.
    EXPECT_TRUE(patch.Create(kSide, kSide, bitsPerPixel));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            patch.SetPixel(x, y, x == kCentre ? line : background);
    return patch;
}

bool InDisc(int x, int y) {
    return std::hypot(x - kCentre, y - kCentre) <= kDiscRadius;
}

// The line and the pixels beside it, whose edges are stronger than the disc's median edge.
bool IsWirePixel(int x, int y) {
    // Column 22 contributes rows 10 to 34, but columns 21 and 23 only rows 11 to 33, as hypot(1,
    // 12) is about 12.04 and falls outside: 71 pixels in all.
    return InDisc(x, y) && std::abs(x - kCentre) <= 1;
}

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(RemoveWire, MarkModePaintsOnlyTheDetectedWireRed) {
    const Rgba background{200, 190, 210, 255}, line{50, 40, 60, 255};
    CxImage patch = LinePatch(background, line);
    std::string timing;
    WireJitterRandom random(1);
    ASSERT_TRUE(RemoveWire(patch, WireMode::Mark, kWireWindow, kWireBorder, &timing, random));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The line runs the full height of the patch, so its ends beyond the disc, such as
            // (22, 9), must keep the line's colour.
            const Rgba expected = IsWirePixel(x, y) ? Rgba{255, 0, 0, 255}
                                  : x == kCentre    ? line
                                                    : background;
            EXPECT_EQ(patch.PixelColor(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(CountLines(timing), 1);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(timing.rfind("First stage = ", 0), 0u);
}

TEST(RemoveWire, FillsTheWireWithTheBackgroundPlusOneJitterPerPixel) {
    const Rgba background{200, 190, 210, 255};
    CxImage patch = LinePatch(background, {50, 40, 60, 255});
    // Text already there must survive: the 4 lines counted at the end are this one and three new
    // ones.
    std::string timing = "earlier\n";
    WireJitterRandom random(7);
    ASSERT_TRUE(RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, &timing, random));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Rgba c = patch.PixelColor(x, y);
            if (!IsWirePixel(x, y)) {
                const Rgba unchanged = x == kCentre ? Rgba{50, 40, 60, 255} : background;
                EXPECT_EQ(c, unchanged);
                continue;
            }
            // The background lies far enough from 0 and 255 that an offset of up to 2 is never
            // clipped, so red shows the pixel's jitter and green and blue must show the same.
            const int d = c.red - background.red;
            EXPECT_LE(std::abs(d), 2) << x << "," << y;
            EXPECT_EQ(c.green - background.green, d);
            EXPECT_EQ(c.blue - background.blue, d);
        }
    }
    EXPECT_EQ(CountLines(timing), 4);
    EXPECT_NE(timing.find("Second stage = "), std::string::npos);
    EXPECT_NE(timing.find("Total time = "), std::string::npos);
}

TEST(RemoveWire, JitterIsClampedToTheChannelRange) {
    const Rgba background{254, 1, 128, 255};
    CxImage patch = LinePatch(background, {0, 0, 0, 255});
    std::string timing;
    WireJitterRandom random(3);
    ASSERT_TRUE(RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, &timing, random));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (!IsWirePixel(x, y))
                continue;
            const Rgba c = patch.PixelColor(x, y);
            // Blue starts mid-range and cannot be clipped, so it reveals the jitter that red and
            // green received before clamping.
            const int d = c.blue - 128;
            ASSERT_LE(std::abs(d), 2);
            // With d = 2 red would reach 256 and is held at 255, while green becomes 3; with d =
            // -2 red is 252 and green, at -1, is held at 0.
            EXPECT_EQ(c.red, std::min(254 + d, 255)) << x << "," << y;
            EXPECT_EQ(c.green, std::max(1 + d, 0)) << x << "," << y;
        }
    }
}

TEST(RemoveWire, TheSameSeedGivesTheSameResult) {
    CxImage first = LinePatch({200, 200, 200, 255}, {30, 30, 30, 255});
    CxImage second = first;
    std::string timing;
    // Two generators are needed: a shared one would carry on from where the first removal left it.
    WireJitterRandom a(42), b(42);
    ASSERT_TRUE(RemoveWire(first, WireMode::Remove, kWireWindow, kWireBorder, &timing, a));
    ASSERT_TRUE(RemoveWire(second, WireMode::Remove, kWireWindow, kWireBorder, &timing, b));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(first.PixelColor(x, y), second.PixelColor(x, y));
}

TEST(RemoveWire, APaletteResultUsesTheNearestPaletteEntries) {
    // 16 grays 0, 17, ..., 255: the background 204 is entry 12, 204 +- 2 stays nearest to it.
    CxImage patch = LinePatch({204, 204, 204, 255}, {51, 51, 51, 255}, 4);
    std::string timing;
    WireJitterRandom random(5);
    ASSERT_TRUE(RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, &timing, random));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            EXPECT_EQ(patch.PixelColor(x, y).red, IsWirePixel(x, y) || x != kCentre ? 204 : 51)
                << x << "," << y;
}

TEST(RemoveWire, APixelWithoutEnoughSourcesKeepsItsColourPlusJitter) {
    // Side 21 leaves a one-pixel disc: its neighbours are outside, so it is never averaged.
    CxImage patch;
    ASSERT_TRUE(patch.Create(21, 21, 24));
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            patch.SetPixel(x, y, {200, 200, 200, 255});
    patch.SetPixel(10, 10, {50, 60, 70, 255});
    std::string timing;
    WireJitterRandom random(11);
    ASSERT_TRUE(RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, &timing, random));
    // The colour may shift by up to 2, equally in each channel; a pixel filled from the
    // surrounding 200 would fail.
    const Rgba c = patch.PixelColor(10, 10);
    EXPECT_LE(std::abs(c.red - 50), 2);
    EXPECT_EQ(c.green - 60, c.red - 50);
    EXPECT_EQ(c.blue - 70, c.red - 50);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            if (x != 10 || y != 10) {
                EXPECT_EQ(patch.PixelColor(x, y), (Rgba{200, 200, 200, 255}));
            }
        }
    }
}

TEST(RemoveWire, RefusesAnEmptyPatchOrDiscAndLeavesAUniformPatchAsItIs) {
    struct Case {
        int side;
        bool processed;
    };
    // Sides 19 and 20 straddle the smallest one accepted: 20 / 2 is 10, the same half as for side
    // 21 with its one-pixel disc, while 19 / 2 is 9.
    for (const Case c : {Case{19, false}, Case{20, true}, Case{45, true}}) {
        CxImage patch;
        ASSERT_TRUE(patch.Create(c.side, c.side, 24));
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                patch.SetPixel(x, y, {90, 100, 110, 255});
        std::string timing;
        WireJitterRandom random(1);
        EXPECT_EQ(RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, &timing, random),
                  c.processed);
        // A uniform patch still goes through the stages and reports three lines, although nothing
        // in it may change, not even by jitter; a refusal reports nothing.
        EXPECT_EQ(CountLines(timing), c.processed ? 3 : 0);
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                ASSERT_EQ(patch.PixelColor(x, y), (Rgba{90, 100, 110, 255}));
    }
    CxImage empty;
    std::string timing;
    WireJitterRandom random(1);
    EXPECT_FALSE(RemoveWire(empty, WireMode::Remove, kWireWindow, kWireBorder, &timing, random));
    EXPECT_TRUE(timing.empty());
}

// A patch of grain crossed by a dark slanted line, as the Wire tool cuts them at each size.
CxImage GrainyLinePatch(int side, unsigned seed) {
    // The same side and seed must draw the same patch again, since the last test builds each patch
    // twice.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-8, 8);
    CxImage patch;
    EXPECT_TRUE(patch.Create(side, side, 24));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Integer division truncates towards zero, so the line moves one row per three
            // columns, except for a flat run of five columns (-2 to 2) in the middle.
            const bool line = std::abs(y - side / 2 - (x - side / 2) / 3) <= 1;
            // The sum stays within 42 to 188, so neither this cast nor the one of v - 20 wraps.
            const auto v = static_cast<std::uint8_t>((line ? 50 : 180) + grain(random));
            patch.SetPixel(x, y, {v, static_cast<std::uint8_t>(v - 20), v, 255});
        }
    }
    return patch;
}

TEST(RemoveWire, GivesTheSameResultsWhateverSizesItRemovedFromBefore) {
    // The removal keeps its memory from call to call in each thread: one thread removes from
    // patches of changing sizes, each of which a fresh thread removes from too.
    const int sides[] = {71, 25, 45, 71, 21, 25};
    auto remove = [](int side, unsigned seed) {
        CxImage patch = GrainyLinePatch(side, seed);
        WireJitterRandom random(seed);
        EXPECT_TRUE(RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, nullptr, random));
        return patch;
    };
    std::vector<CxImage> fresh;
    // Each thread is joined before the next starts, so push_back needs no lock and fresh[i]
    // belongs to sides[i].
    for (unsigned i = 0; i < std::size(sides); ++i)
        std::thread([&] { fresh.push_back(remove(sides[i], i)); }).join();
    // These calls share the test's own thread, so each meets the memory of the one before, both
    // shrinking (71 to 25) and growing (25 to 45). The seeds repeat too, so even the jitter must
    // match.
    for (unsigned i = 0; i < std::size(sides); ++i)
        EXPECT_TRUE(SamePixels(remove(sides[i], i), fresh[i])) << "side " << sides[i];
}

} // namespace
