#include "retouch/refined_wire_removal.h"

#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The Wire tool's patch at size 25: side 45, working disc of radius 12.
constexpr int kSide = 45;
constexpr int kCentre = 22;
constexpr int kDiscRadius = 12;

using Shade = std::function<double(int x, int y)>;

// A patch whose clean gray level at each pixel is `background`, with a dark wire of the given
// width drawn over it along the line y = kCentre + slope (x - kCentre) + offset, its soft edges
// mixed by how much of the pixel they cover.
CxImage Patch(const Shade& background, double slope, double offset, double width, int shade,
              bool withWire = true) {
    CxImage patch;
    EXPECT_TRUE(patch.Create(kSide, kSide, 24));
    const double norm = std::sqrt(1 + slope * slope);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double distance = std::abs(y - kCentre - slope * (x - kCentre) - offset) / norm;
            const double cover = withWire ? std::clamp(width / 2 + 0.5 - distance, 0.0, 1.0) : 0;
            const double level = background(x, y) + cover * (shade - background(x, y));
            const auto v = static_cast<std::uint8_t>(std::clamp(std::lround(level), 0L, 255L));
            patch.SetPixel(x, y, {v, v, v, 255});
        }
    }
    return patch;
}

bool InDisc(int x, int y) {
    return (x - kCentre) * (x - kCentre) + (y - kCentre) * (y - kCentre) <=
           kDiscRadius * kDiscRadius;
}

Shade Gradient() {
    return [](int x, int y) { return 120.0 + 1.5 * x + 0.8 * y; };
}

// Fine random grain around a mid gray, the same for every call.
Shade Grainy(double amplitude) {
    auto values = std::make_shared<std::vector<double>>();
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, amplitude);
    for (int i = 0; i < kSide * kSide; ++i)
        values->push_back(150 + noise(random));
    return [values](int x, int y) { return (*values)[y * kSide + x]; };
}

double DiscError(const CxImage& result, const CxImage& clean) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (InDisc(x, y)) {
                const double d = result.PixelColor(x, y).red - clean.PixelColor(x, y).red;
                sum += d * d;
                ++count;
            }
    return std::sqrt(sum / count);
}

TEST(RefinedWireRemoval, RestoresTheBackgroundUnderWiresOfEveryWidthAndSlope) {
    struct Case {
        double slope, offset, width;
        int shade;
    };
    const Case cases[] = {{0.0, 0.0, 1.0, 30},
                          {0.3, 0.4, 2.0, 50},
                          {-1.0, -1.5, 1.5, 20},
                          {4.0, 0.5, 3.0, 40},
                          {-0.2, 2.0, 2.5, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << ", width " << c.width);
        const CxImage clean = Patch(Gradient(), c.slope, c.offset, c.width, c.shade, false);
        const CxImage wired = Patch(Gradient(), c.slope, c.offset, c.width, c.shade);
        CxImage patch(wired);
        WireJitterRandom random(1);
        ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random));
        // The wire stood some 100 levels out; what is left is a level or two.
        EXPECT_LT(DiscError(patch, clean), 2.0);
        EXPECT_GT(DiscError(wired, clean), 20.0);
    }
}

TEST(RefinedWireRemoval, ChangesOnlyTheDiscPixelsItFinds) {
    const CxImage wired = Patch(Grainy(3.0), 0.25, 0.0, 2.0, 40);
    const std::vector<PatchPixel> found = FindWireRefined(wired, kDiscRadius);
    std::set<std::pair<int, int>> foundSet;
    for (const auto [x, y] : found) {
        EXPECT_TRUE(InDisc(x, y));
        foundSet.insert({x, y});
    }
    CxImage patch(wired);
    WireJitterRandom random(2);
    ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random));
    int changed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (patch.PixelColor(x, y) != wired.PixelColor(x, y)) {
                EXPECT_TRUE(foundSet.contains({x, y})) << x << ", " << y;
                ++changed;
            }
    // Only a band about the wire's width: the grain around it is left alone.
    EXPECT_GT(changed, 2 * kDiscRadius);
    EXPECT_LT(found.size(), 6u * (2 * kDiscRadius + 1));
}

TEST(RefinedWireRemoval, FillsWithGrainLikeTheBackgrounds) {
    const CxImage clean = Patch(Grainy(4.0), 0.0, 0.0, 3.0, 30, false);
    CxImage patch = Patch(Grainy(4.0), 0.0, 0.0, 3.0, 30);
    WireJitterRandom random(3);
    ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random));
    // The middle row of the wire: not flat, and not noisier than the background.
    double sum = 0, squares = 0;
    int n = 0;
    for (int x = kCentre - kDiscRadius + 1; x < kCentre + kDiscRadius; ++x) {
        const double v = patch.PixelColor(x, kCentre).red;
        sum += v;
        squares += v * v;
        ++n;
    }
    const double spread = std::sqrt(squares / n - (sum / n) * (sum / n));
    EXPECT_GT(spread, 1.0);
    EXPECT_LT(spread, 6.0);
    EXPECT_NEAR(sum / n, 150.0, 3.0);
}

TEST(RefinedWireRemoval, LeavesPatchesWithoutAWireAlone) {
    const std::pair<const char*, Shade> cases[] = {
        {"uniform", [](int, int) { return 128.0; }},
        {"gradient", Gradient()},
        {"grain", Grainy(3.0)},
        // An edge is dark on one side only: no wire.
        {"edge", [](int x, int) { return x < kCentre ? 60.0 : 200.0; }},
        // A round dark spot is not elongated.
        {"spot",
         [](int x, int y) { return std::hypot(x - kCentre, y - kCentre) < 3 ? 40.0 : 180.0; }},
    };
    for (const auto& [name, shade] : cases) {
        SCOPED_TRACE(name);
        const CxImage clean = Patch(shade, 0, 0, 1, 0, false);
        CxImage patch(clean);
        WireJitterRandom random(4);
        EXPECT_TRUE(FindWireRefined(clean, kDiscRadius).empty());
        EXPECT_FALSE(RemoveWireRefined(patch, kDiscRadius, random));
        EXPECT_EQ(DiscError(patch, clean), 0.0);
    }
}

// A faint wire across a grainy night sky, passing just below a small bright star: the side
// read beside the wire takes in the star, and filling from it would paint a bright streak
// where the wire barely showed.
TEST(RefinedWireRemoval, AFaintWireBesideAStarLeavesNoStreak) {
    const Shade grainy = Grainy(2.0);
    const Shade sky = [grainy](int x, int y) {
        const double star = std::hypot(x - kCentre - 3, y - kCentre - 3) <= 1.5 ? 190 : 0;
        return grainy(x, y) - 140 + star;
    };
    const CxImage clean = Patch(sky, 0.0, 0.0, 1.5, 0, false);
    const CxImage wired = Patch(sky, 0.0, 0.0, 1.5, 0);
    CxImage patch(wired);
    WireJitterRandom random(1);
    ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random));
    // The wire is too faint for its removal to gain much over the grain; what matters is that
    // the star's light stays out of it (filled from the sides as they read, the disc's error
    // would be over five times the untouched one).
    EXPECT_LT(DiscError(patch, clean), 1.25 * DiscError(wired, clean));
}

// A sunlit cable over dark ground, pressed on: dark lines show beside it, faint seams of
// foliage across it or a dark strip along it, yet the cable is the wire.
TEST(RefinedWireRemoval, TakesALightCableOverDarkGroundAtAPress) {
    const Shade grainy = Grainy(2.0);
    auto seams = [grainy](int x, int y) {
        double level = grainy(x, y) - 100;
        for (const double offset : {-9.0, 0.0, 7.0, 15.0}) {
            const double distance = std::abs(y - kCentre + (x - kCentre) - offset) / std::sqrt(2.0);
            level -= 22 * std::clamp(1.0 - distance, 0.0, 1.0);
        }
        return level;
    };
    auto strip = [grainy](int x, int y) {
        const double distance = std::abs(y - kCentre - 0.2 * (x - kCentre) + 5.0) / 1.02;
        return grainy(x, y) - 70 - 60 * std::clamp(1.5 - distance, 0.0, 1.0);
    };
    for (const auto& [name, ground] : {std::pair<const char*, Shade>{"seams", seams},
                                       std::pair<const char*, Shade>{"strip", strip}}) {
        SCOPED_TRACE(name);
        const CxImage clean = Patch(ground, 0.2, 0.0, 3.0, 160, false);
        const CxImage wired = Patch(ground, 0.2, 0.0, 3.0, 160);
        CxImage patch(wired);
        WireJitterRandom random(1);
        ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random));
        EXPECT_LT(DiscError(patch, clean), 0.2 * DiscError(wired, clean));
    }
}

TEST(RefinedWireRemoval, FollowsTheStrokeAcrossADarkerMast) {
    // A horizontal wire crossed by a darker, wider vertical mast off the centre.
    const Shade sky = [](int x, int) { return std::abs(x - kCentre - 5) <= 1 ? 20.0 : 170.0; };
    const CxImage clean = Patch(sky, 0.0, 0.0, 1.5, 60, false);
    const CxImage wired = Patch(sky, 0.0, 0.0, 1.5, 60);
    CxImage patch(wired);
    WireJitterRandom random(5);
    ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random, {1.0f, 0.0f}));
    // The mast stays where the wire is not, and the wire is gone beside it.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (std::abs(y - kCentre) > 3) {
                EXPECT_EQ(patch.PixelColor(x, y), wired.PixelColor(x, y)) << x << ", " << y;
            }
        }
    }
    // The wire's middle row was 110 levels darker than the sky.
    for (int x = kCentre - kDiscRadius + 2; x < kCentre + 3; ++x)
        EXPECT_NEAR(patch.PixelColor(x, kCentre).red, 170, 10) << x;
}

TEST(RefinedWireRemoval, TakesAWireLighterThanDarkGroundAtAPressAndAlongAStroke) {
    // A sunlit cable over dark ground, on grain: the first position of a stroke removes it as
    // well as the rest.
    const Shade ground = [grain = Grainy(2.0)](int x, int y) { return grain(x, y) - 115.0; };
    const CxImage clean = Patch(ground, 0.2, 0.0, 2.0, 90, false);
    const CxImage wired = Patch(ground, 0.2, 0.0, 2.0, 90);
    for (const StrokeDirection direction : {StrokeDirection{}, StrokeDirection{5.0f, 1.0f}}) {
        SCOPED_TRACE(direction.dx);
        CxImage patch(wired);
        WireJitterRandom random(7);
        ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random, direction));
        EXPECT_LT(DiscError(patch, clean), 2.5);
    }
}

TEST(RefinedWireRemoval, FindsAWireThatDiffersFromTheSkyInHueAlone) {
    // At dusk a gray wire can be as bright as the sky's blue, its own largest channel, while
    // 60 levels lighter in red and green.
    const auto patchOf = [](bool withWire) {
        CxImage patch;
        EXPECT_TRUE(patch.Create(kSide, kSide, 24));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double distance = std::abs(y - kCentre - 0.3 * (x - kCentre)) / 1.044;
                const double cover = withWire ? std::clamp(1.25 - distance, 0.0, 1.0) : 0.0;
                const Rgba sky{static_cast<std::uint8_t>(40 + x / 3),
                               static_cast<std::uint8_t>(55 + x / 3), 110, 255};
                auto mix = [cover](int from) {
                    return static_cast<std::uint8_t>(std::lround(from + cover * (110 - from)));
                };
                patch.SetPixel(x, y, {mix(sky.red), mix(sky.green), mix(sky.blue), 255});
            }
        return patch;
    };
    const CxImage clean = patchOf(false);
    const CxImage wired = patchOf(true);
    CxImage patch(wired);
    WireJitterRandom random(8);
    ASSERT_TRUE(RemoveWireRefined(patch, kDiscRadius, random));
    double worst = 0.0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!InDisc(x, y))
                continue;
            const Rgba a = patch.PixelColor(x, y);
            const Rgba b = clean.PixelColor(x, y);
            worst = std::max(
                {worst, std::abs(double(a.red) - b.red), std::abs(double(a.green) - b.green)});
        }
    EXPECT_LT(worst, 8.0);
}

TEST(RefinedWireRemoval, GivesTheSameResultsWhateverSizesItRemovedFromBefore) {
    // The refined removal keeps its memory from call to call in each thread: one thread
    // removes from patches of changing sizes, at a press and along a stroke, each of which a
    // fresh thread removes from too. The wire is lighter than the ground in every third patch.
    const int sides[] = {71, 25, 45, 71, 31, 45};
    auto remove = [](int side, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> grain(-5, 5);
        const bool lighter = seed % 3 == 2;
        CxImage patch;
        EXPECT_TRUE(patch.Create(side, side, 24));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool wire = std::abs(y - side / 2 - (x - side / 2) / 4) <= 1;
                const int level =
                    (wire ? (lighter ? 90 : 40) : (lighter ? 35 : 160)) + grain(random);
                patch.SetPixel(x, y, Level(level));
            }
        }
        WireJitterRandom jitter(seed);
        WireStroke stroke;
        const StrokeDirection along = seed % 2 ? StrokeDirection{4.0f, 1.0f} : StrokeDirection{};
        RemoveWireRefined(patch, side / 2 - 10, jitter, along, seed % 2 ? &stroke : nullptr);
        return patch;
    };
    std::vector<CxImage> fresh;
    for (unsigned i = 0; i < std::size(sides); ++i)
        std::thread([&] { fresh.push_back(remove(sides[i], i)); }).join();
    for (unsigned i = 0; i < std::size(sides); ++i)
        EXPECT_TRUE(SamePixels(remove(sides[i], i), fresh[i])) << "side " << sides[i];
}

TEST(RefinedWireRemoval, RefusesPatchesTooSmallOrEmpty) {
    CxImage empty;
    WireJitterRandom random(6);
    EXPECT_FALSE(RemoveWireRefined(empty, kDiscRadius, random));
    EXPECT_TRUE(FindWireRefined(empty, kDiscRadius).empty());
    CxImage tiny = Patch(Gradient(), 0, 0, 1, 30);
    CxImage small;
    tiny.CropTo({0, 0, 9, 9}, small);
    EXPECT_FALSE(RemoveWireRefined(small, 2, random));
}

} // namespace
