/*
 * Checks that a pattern patch is shifted, channel by channel, by the difference between the
 * target's local median and its own, and only where the target's mask is set inside the edge band.
 * Most tests build a target and a pattern, put a disc mask on the target, correct the pattern in
 * place and compare it with a copy or with worked values. The last two call MedianField directly
 * on small gray planes, to pin down which value counts as the median and how medians are blended
 * between lattice points.
 */
#include "retouch/stamp_colour_correction.h"

#include "retouch/patch.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace {

// Patches as the Stamp tool makes them at size 25: b = 12, a = 16, side 2 (b + a) + 1 = 57.
constexpr int kA = 16;
constexpr int kB = 12;
constexpr int kSide = 2 * (kA + kB) + 1;

// The noise depends on the seed alone, so a patch can be made again exactly; noise 0 gives a
// uniform colour. Sums are clamped as ints, since a cast of -5 to a byte would wrap to 251.
CxImage Patch(int side, Rgba base, int noise, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> spread(-noise, noise);
    auto channel = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    CxImage patch;
    EXPECT_TRUE(patch.Create(side, side, 24));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            patch.SetPixel(x, y,
                           {channel(base.red + spread(random)),
                            channel(base.green + spread(random)),
                            channel(base.blue + spread(random)), 255});
    return patch;
}

// A uniform colour with a sparse dot every fourth pixel: the dots never reach the median.
CxImage DottedPatch(Rgba base, int dot) {
    CxImage patch = Patch(kSide, base, 0, 0);
    // Even coordinates carry the dots, 29 x 29 of the 57 x 57 pixels. The sums are not clamped, so
    // base + dot must stay within 255 in each channel.
    for (int y = 0; y < kSide; y += 2)
        for (int x = 0; x < kSide; x += 2)
            patch.SetPixel(x, y,
                           {static_cast<std::uint8_t>(base.red + dot),
                            static_cast<std::uint8_t>(base.green + dot),
                            static_cast<std::uint8_t>(base.blue + dot), 255});
    return patch;
}

TEST(CorrectStampColours, LeavesAPatternIdenticalToTheTargetUnchanged) {
    CxImage target = Patch(kSide, {120, 90, 60, 255}, 40, 1);
    MakeDiscMask(target, kB);
    CxImage pattern = target;
    CorrectStampColours(target, pattern, kA, kB);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(pattern.PixelColor(x, y), target.PixelColor(x, y));
}

TEST(CorrectStampColours, MovesTheMedianLevelToTheTargetsAndKeepsTheTexture) {
    const Rgba targetColour{100, 150, 60, 255};
    const Rgba patternColour{130, 110, 90, 255};
    CxImage target = Patch(kSide, targetColour, 0, 0);
    MakeDiscMask(target, kB);
    CxImage pattern = DottedPatch(patternColour, 40);
    const CxImage before = pattern;
    CorrectStampColours(target, pattern, kA, kB);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Rgba was = before.PixelColor(x, y);
            Rgba expected = was;
            // The shifts are the differences of the base colours: 100 - 130, 150 - 110 and 60 -
            // 90. A dot's red goes from 170 to 140 while its surroundings go from 130 to 100, so
            // it still stands out by 40.
            if (target.MaskBit(x, y)) {
                expected.red = static_cast<std::uint8_t>(was.red - 30);
                expected.green = static_cast<std::uint8_t>(was.green + 40);
                expected.blue = static_cast<std::uint8_t>(was.blue - 30);
            }
            ASSERT_EQ(pattern.PixelColor(x, y), expected) << x << "," << y;
        }
    }
}

TEST(CorrectStampColours, SaturatesInsteadOfWrapping) {
    CxImage target = Patch(kSide, {250, 5, 128, 255}, 0, 0);
    MakeDiscMask(target, kB);
    CxImage pattern = DottedPatch({20, 200, 128, 255}, 40);
    CorrectStampColours(target, pattern, kA, kB);
    // Red is lifted by 230 and green lowered by 195: the dots (60, 240) hit the limits.
    const int c = kSide / 2;
    // The centre is (28, 28), both even, so it is a dot, and its right neighbour is plain. The
    // dot's red would be 60 + 230 = 290 and stops at 255; the neighbour's 20 + 230 = 250 fits.
    EXPECT_EQ(pattern.PixelColor(c, c), (Rgba{255, 45, 168, 255}));
    EXPECT_EQ(pattern.PixelColor(c + 1, c), (Rgba{250, 5, 128, 255}));
}

TEST(CorrectStampColours, NeverTouchesPixelsOutsideTheDiscOrInTheEdgeBand) {
    // A larger disc than the tool would pass reaches into the band of width a.
    for (int b : {kB, 26}) {
        CxImage target = Patch(kSide, {90, 90, 90, 255}, 30, 2);
        MakeDiscMask(target, b);
        CxImage pattern = Patch(kSide, {160, 140, 120, 255}, 30, 3);
        const CxImage before = pattern;
        CorrectStampColours(target, pattern, kA, b);
        int changed = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // With a = 16 and side 57 the band leaves columns and rows 16 to 40, just the
                // reach of the disc of radius 12 about 28. The disc of radius 26 spans 2 to 54, so
                // there the band has to hold back masked pixels.
                const bool band = x < kA || y < kA || x >= kSide - kA || y >= kSide - kA;
                if (band || !target.MaskBit(x, y)) {
                    ASSERT_EQ(pattern.PixelColor(x, y), before.PixelColor(x, y)) << x << "," << y;
                } else {
                    changed += pattern.PixelColor(x, y) != before.PixelColor(x, y);
                }
            }
        }
        // Without this, a correction that did nothing would pass.
        EXPECT_GT(changed, 0);
    }
}

TEST(CorrectStampColours, OnlyTheTargetsMaskCounts) {
    CxImage target = Patch(kSide, {90, 100, 110, 255}, 30, 4);
    MakeDiscMask(target, kB);
    CxImage plain = Patch(kSide, {150, 100, 50, 255}, 30, 5);
    CxImage masked = plain;
    // A small disc on the pattern itself must make no difference: both patterns hold the same
    // pixels and are corrected against the same target.
    MakeDiscMask(masked, 3);
    CorrectStampColours(target, plain, kA, kB);
    CorrectStampColours(target, masked, kA, kB);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(plain.PixelColor(x, y), masked.PixelColor(x, y));
}

TEST(CorrectStampColours, GivesTheSameResultsWhateverSizesItCorrectedBefore) {
    // The correction keeps its memory from call to call in each thread: one thread corrects
    // patches of changing sizes, each of which a fresh thread corrects too.
    const int discRadii[] = {50, 5, 12, 50, 25, 5};
    auto correct = [](int discRadius, unsigned seed) {
        const int side = 2 * (kA + discRadius) + 1;
        CxImage target = Patch(side, {90, 120, 60, 255}, 30, seed);
        MakeDiscMask(target, discRadius);
        CxImage pattern = Patch(side, {150, 100, 70, 255}, 30, seed + 100);
        CorrectStampColours(target, pattern, kA, discRadius);
        return pattern;
    };
    // Each thread is joined before the next one starts, so push_back never runs twice at once and
    // fresh[i] belongs to discRadii[i].
    std::vector<CxImage> fresh;
    for (unsigned i = 0; i < std::size(discRadii); ++i)
        std::thread([&] { fresh.push_back(correct(discRadii[i], i)); }).join();
    for (unsigned i = 0; i < std::size(discRadii); ++i)
        EXPECT_TRUE(SamePixels(correct(discRadii[i], i), fresh[i])) << "disc " << discRadii[i];
}

// A 5 x 5 plane whose only band cell is the centre, with the mask set on `masked` pixels.
CxImage SmallPlane(std::initializer_list<std::tuple<int, int, int>> masked) {
    CxImage plane;
    EXPECT_TRUE(plane.Create(5, 5, 8));
    plane.CreatePasteMask();
    plane.ClearPasteMask(0);
    for (auto [x, y, value] : masked) {
        plane.SetPixel(x, y,
                       {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value),
                        static_cast<std::uint8_t>(value), 255});
        plane.SetMaskBit(x, y, 1);
    }
    return plane;
}

TEST(MedianField, TakesTheUpperMiddleValueAndStepsAtLeastOne) {
    struct Case {
        std::initializer_list<std::tuple<int, int, int>> masked;
        float centre;
    };
    // b = 0 gives a lattice step of 0 by b / 3; it must still end (the single point 2, 2).
    const Case cases[] = {
        {{{2, 2, 10}, {1, 2, 20}}, 20.0f},
        {{{2, 2, 30}, {1, 2, 20}, {3, 2, 10}}, 20.0f},
        {{{2, 2, 40}, {0, 0, 10}, {4, 4, 30}, {1, 3, 20}}, 30.0f},
        {{{2, 2, 7}}, 7.0f},
    };
    // Window 5 reaches two pixels each way from the centre, so even the corner pixels (0, 0) and
    // (4, 4) count. Of the sorted values 10, 20, 30, 40 the upper middle one is 30; of 10 and 20
    // it is 20.
    for (const Case& c : cases) {
        const CxImage plane = SmallPlane(c.masked);
        FloatGrid grid;
        MedianField(plane, 0, 5, grid);
        ASSERT_EQ(grid.rows, 5);
        EXPECT_EQ(grid.At(2, 2), c.centre);
        // Pixel (1, 2) is masked in the first two cases, yet its cell stays 0. The grid takes the
        // row first, the plane x first.
        EXPECT_EQ(grid.At(2, 1), 0.0f); // outside the band
    }
}

TEST(MedianField, InterpolatesBetweenLatticeMediansWithDistanceWeights) {
    // b = 3: step 1, lattice -3..3 around the centre of a 9 x 9 plane; window 1 makes each
    // median the pixel itself.
    CxImage plane;
    ASSERT_TRUE(plane.Create(9, 9, 8));
    plane.CreatePasteMask();
    plane.ClearPasteMask(0);
    plane.SetMaskBit(4, 4, 1);
    plane.SetMaskBit(5, 4, 1);
    plane.SetPixel(4, 4, {10, 10, 10, 255});
    plane.SetPixel(5, 4, {50, 50, 50, 255});
    FloatGrid grid;
    MedianField(plane, 3, 1, grid);
    // The weight is exp(-distance): 1 at the lattice point itself, about 0.37 one pixel away. Cell
    // (4, 4) thus gets (10 + 18.4) / 1.37, about 20.8, and (4, 5) about 39.2. Lattice points whose
    // window holds no masked pixel add neither value nor weight.
    const double near = 1.0, far = std::exp(-1.0);
    EXPECT_EQ(grid.At(4, 4), static_cast<float>((near * 10 + far * 50) / (near + far)));
    EXPECT_EQ(grid.At(4, 5), static_cast<float>((far * 10 + near * 50) / (near + far)));
    EXPECT_EQ(grid.At(4, 3), 0.0f);
}

} // namespace
