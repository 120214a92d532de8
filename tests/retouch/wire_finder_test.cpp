/*
 * Draws pictures of 240 x 180 pixels in which the place of each line is known, and checks what
 * FindWires reports for them. Helpers turn curves into dense centre points, Scene renders those
 * over a background function, and FitOf compares the course found with the very points that were
 * drawn. Two parameterized suites walk through tables, one of lines that must be found and one of
 * look-alikes that must yield nothing. The single tests after them cover colour contrast, tiny
 * pictures, palettes, progress reports and cancelling. Scene seeds its noise with a constant, so
 * repeated runs see the same pictures.
 */
#include "retouch/wire_finder.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The coordinates in the case tables are written for this size: lines from -5 to 245 cross the
// whole width. With a wider picture they would end inside it and become a different test.
constexpr int kWidth = 240;
constexpr int kHeight = 180;

// A line drawn into a scene: dense points of its centre and its width, which may change
// along it (a branch narrows), and its gray level.
struct Stroke {
    // Must be close together, since Scene stamps a disc at each point; wide gaps would turn the
    // line into beads.
    std::vector<CoursePoint> centre;
    // The share is the point's index over the number of points, so it runs from 0 to just below 1
    // and matches the length where the points are evenly spaced.
    std::function<double(double)> widthAt = [](double) { return 2.0; }; // by share of length
    // Dark against Sky, whose levels lie between 136 and 191.
    int shade = 30;
};

// The points of y = f(x) every quarter pixel across the picture and a little beyond.
std::vector<CoursePoint> Across(const std::function<double(double)>& f) {
    // Starting at -6 and ending at 246 keeps the stroke's tips out of the picture, so the line
    // enters and leaves through its sides.
    std::vector<CoursePoint> points;
    for (double x = -6; x <= kWidth + 6; x += 0.25)
        points.push_back({x, f(x)});
    return points;
}

std::vector<CoursePoint> Segment(CoursePoint a, CoursePoint b) {
    std::vector<CoursePoint> points;
    // Four steps to the pixel, rounded up: from (0, 0) to (3, 4) the length is 5, giving 20 steps
    // and 21 points. The two ends must differ, as n divides below.
    const int n = static_cast<int>(std::ceil(4 * std::hypot(b.x - a.x, b.y - a.y)));
    for (int i = 0; i <= n; ++i)
        points.push_back({a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
    return points;
}

using Background = std::function<int(int, int)>;

int Sky(int x, int y) {
    // Whole-number division makes this a staircase of single levels, a step every 4 rows and every
    // 20 columns, rather than a smooth ramp.
    return 180 - y / 4 + x / 20;
}

// The background with each stroke drawn over it, anti-aliased by its distance from the
// centre, and a little noise.
CxImage Scene(const Background& background, const std::vector<Stroke>& strokes) {
    // Kept as fractions until the noise is added, so that blending several strokes does not pile
    // up rounding.
    std::vector<double> level(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            level[static_cast<std::size_t>(y) * kWidth + x] = background(x, y);
    for (const Stroke& s : strokes) {
        // Each stroke gathers its own cover first and is blended once. Blending at every point
        // instead would darken a pixel again for each of the overlapping discs. Later strokes lie
        // over earlier ones.
        std::vector<double> cover(level.size(), 0.0);
        for (std::size_t i = 0; i < s.centre.size(); ++i) {
            const CoursePoint p = s.centre[i];
            const double half = s.widthAt(static_cast<double>(i) / s.centre.size()) / 2;
            // The window reaches at least 5 pixels to each side within the picture, enough for
            // widths up to 9, where the cover ends at half + 0.5 = 5. A wider stroke would be cut
            // square.
            for (int y = int(p.y) - 5; y <= int(p.y) + 6; ++y)
                for (int x = int(p.x) - 5; x <= int(p.x) + 6; ++x) {
                    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                        continue;
                    double& c = cover[static_cast<std::size_t>(y) * kWidth + x];
                    // For a width of 2, half is 1: the cover is full up to 0.5 pixels from the
                    // centre, 0.5 at 1 pixel and zero from 1.5 on. The maximum keeps the value of
                    // the nearest point.
                    c = std::max(c,
                                 std::clamp(half + 0.5 - std::hypot(x - p.x, y - p.y), 0.0, 1.0));
                }
        }
        for (std::size_t i = 0; i < level.size(); ++i)
            level[i] += cover[i] * (s.shade - level[i]);
    }
    CxImage picture;
    EXPECT_TRUE(picture.Create(kWidth, kHeight, 24));
    std::mt19937 noise(5);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The noise moves a level by -2 to 2, so a contrast of only a few levels nearly drowns
            // in it.
            const double v = level[static_cast<std::size_t>(y) * kWidth + x] + int(noise() % 5) - 2;
            Put(picture, x, y, Level(std::clamp(static_cast<int>(std::lround(v)), 0, 255)));
        }
    return picture;
}

// How far the found course strays from the true centre at most, and how much of the true
// centre (within the picture) lies within 2 pixels of the course.
struct Fit {
    // Each number catches what the other misses: a short piece lying exactly on the line has a
    // small farthest but a low covered, while a course that covers the line and then wanders off
    // has a large farthest.
    double farthest = 0;
    double covered = 0;
};

// Measures to the points themselves, not to the stretches between them, so the curve must be
// dense. An empty curve gives 1e9, which counts as far from everything.
double DistanceTo(const std::vector<CoursePoint>& curve, CoursePoint p) {
    double nearest = 1e9;
    for (const CoursePoint q : curve)
        nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
    return nearest;
}

Fit FitOf(const FoundWire& wire, const std::vector<CoursePoint>& truth) {
    Fit fit;
    const std::vector<CoursePoint> course = DenseCourse(wire.points);
    // Compared with the whole drawn line, including its parts outside the picture, so a course
    // running slightly over the edge is not punished.
    for (const CoursePoint p : course)
        fit.farthest = std::max(fit.farthest, DistanceTo(truth, p));
    std::size_t inside = 0, near = 0;
    for (const CoursePoint p : truth) {
        // Points beyond the picture cannot be seen and would lower the share unfairly. A level
        // line from Across keeps 957 points here, x = 0 to 239 in quarters, of which 862 must be
        // near to reach 0.9.
        if (p.x < 0 || p.y < 0 || p.x > kWidth - 1 || p.y > kHeight - 1)
            continue;
        ++inside;
        near += DistanceTo(course, p) <= 2;
    }
    fit.covered = inside ? static_cast<double>(near) / inside : 0;
    return fit;
}

// The find nearest the true centre line.
const FoundWire* Nearest(const WireFinding& finding, const std::vector<CoursePoint>& truth) {
    // Stays null when no find comes within 2 pixels of the line. Otherwise it points into
    // finding.wires, so the finding must outlive it; of equal finds the first is kept.
    const FoundWire* best = nullptr;
    double most = 0;
    for (const FoundWire& w : finding.wires) {
        const double covered = FitOf(w, truth).covered;
        if (covered > most) {
            most = covered;
            best = &w;
        }
    }
    return best;
}

// The members with defaults come last so that a row can stop early. The light rows pass an empty
// list for others just to reach the polarity.
struct WireCase {
    const char* name;
    Background background;
    std::vector<Stroke> wires;       // each to be found
    std::vector<Stroke> others = {}; // drawn, not wires
    LinePolarity polarity = LinePolarity::Dark;
};

// The block begins at x = 151 and y = 61. The wires in its row run parallel to those edges at x =
// 144 and y = 54, seven pixels away; the same background without strokes must yield no wire.
int Building(int x, int y) {
    return x > 150 && y > 60 ? 70 : Sky(x, y);
}

std::vector<WireCase> WireCases() {
    // A parabola that is y0 at x = 0 and x = kWidth and y0 + depth in the middle: sag(40, 40) goes
    // from 40 to 80 at x = 120 and back. A depth of 0 gives a level line.
    auto sag = [](double y0, double depth) {
        return [=](double x) { return y0 + depth * 4 * (x / kWidth) * (1 - x / kWidth); };
    };
    auto wide = [](double w) { return [w](double) { return w; }; };
    // In the two rows hidden along a long stretch, columns 80 to 159 have level 64 and the wire
    // 60: a contrast of 4 under noise of 2 either way, against 110 outside. The finder has to
    // bridge 80 columns and still report one wire.
    return {
        {"dark 1 px", Sky, {{Across(sag(60, 0)), wide(1)}}},
        {"dark 2 px, slanted", Sky, {{Across([](double x) { return 30 + 0.4 * x; }), wide(2)}}},
        {"dark 3 px, sagging", Sky, {{Across(sag(40, 40)), wide(3)}}},
        {"dark 4 px", Sky, {{Across(sag(100, 10)), wide(4)}}},
        {"light 1 px",
         [](int, int) { return 60; },
         {{Across(sag(80, 0)), wide(1), 170}},
         {},
         LinePolarity::Light},
        {"light 3 px, sagging",
         [](int, int) { return 50; },
         {{Across(sag(50, 40)), wide(3), 200}},
         {},
         LinePolarity::Light},
        {"two crossing",
         Sky,
         {{Across(sag(50, 30)), wide(2)}, {Segment({24, 185}, {226, -5}), wide(2)}}},
        {"beside a building's edge",
         Building,
         {{Segment({-5, 54}, {245, 54}), wide(2)}, {Segment({144, -5}, {144, 185}), wide(2)}}},
        {"passing behind a post near the edge, ending at a pole",
         [](int x, int y) {
             // The post covers columns 8 to 11 and the pole columns 100 to 105, where the wire
             // stops. The wire is drawn over the post, but its contrast falls there from 90 to 20
             // and changes sign.
             return (x >= 8 && x < 12 && y > 40 && y < 80) || (x >= 100 && x < 106) ? 40 : 150;
         },
         {{Segment({-5, 60}, {100, 64}), wide(2), 60}}},
        {"hidden along a long stretch",
         [](int x, int) { return x >= 80 && x < 160 ? 64 : 170; },
         {{Across([](double x) { return 70 + 0.1 * x; }), wide(2), 60}}},
        {"sagging, hidden along a long stretch",
         [](int x, int) { return x >= 80 && x < 160 ? 64 : 170; },
         {{Across(sag(40, 12)), wide(2), 60}}},
        {"three side by side, evenly spaced",
         Sky,
         {{Segment({-5, 40}, {245, 60}), wide(2)},
          {Segment({-5, 70}, {245, 90}), wide(2)},
          {Segment({-5, 100}, {245, 120}), wide(2)}}},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the name in messages instead of
// the object's bytes.
void PrintTo(const WireCase& c, std::ostream* out) {
    *out << c.name;
}

class FindsWires : public ::testing::TestWithParam<WireCase> {};

TEST_P(FindsWires, AlongTheCentreWithItsWidthAndPolarity) {
    const WireCase& c = GetParam();
    std::vector<Stroke> all = c.wires;
    all.insert(all.end(), c.others.begin(), c.others.end());
    const WireFinding finding = FindWires(Scene(c.background, all));
    ASSERT_EQ(finding.outcome, FindOutcome::Found);
    // Needed beside the loop below, which looks up one find for each drawn wire and would not
    // notice extra ones.
    EXPECT_EQ(finding.wires.size(), c.wires.size());
    for (const Stroke& truth : c.wires) {
        const FoundWire* found = Nearest(finding, truth.centre);
        ASSERT_NE(found, nullptr);
        const Fit fit = FitOf(*found, truth.centre);
        EXPECT_LE(fit.farthest, 2.0);
        EXPECT_GE(fit.covered, 0.9);
        // The width at the start stands for the whole line, which holds because the strokes in
        // WireCases have constant widths.
        EXPECT_NEAR(found->width, truth.widthAt(0), 1.0);
        EXPECT_EQ(found->polarity, c.polarity);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindsWires, ::testing::ValuesIn(WireCases()), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in these names, and they must be
    // unique within the suite: "dark 4 px" becomes "dark_4_px".
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
    return name;
});

// A tree's branch: thick at the trunk, narrowing to its tip, forking twice on the way.
std::vector<Stroke> Branch() {
    auto narrowing = [](double from, double to) {
        return [=](double share) { return from + (to - from) * share; };
    };
    // The second stroke starts on the first: at x = 90 the first is at y = 109 and, 61 % along,
    // has narrowed from 7 to about 4, the width the fork begins with. The third carries on from
    // the first one's tip at width 2.
    return {{Segment({-4, 170}, {150, 70}), narrowing(7, 2), 50},
            {Segment({90, 109}, {200, 100}), narrowing(4, 1), 50},
            {Segment({150, 70}, {235, 10}), narrowing(2, 1), 50}};
}

// Short strokes of a line of lettering: each letter's uprights and bars.
std::vector<Stroke> Lettering() {
    std::vector<Stroke> strokes;
    for (int letter = 0; letter < 9; ++letter) {
        // Letters are 12 wide and 24 apart, so the crossbars line up at y = 92 as dashes with
        // equal gaps, which a search that bridges gaps could join into one line across the
        // picture.
        const double x = 20 + 24 * letter;
        strokes.push_back({Segment({x, 80}, {x, 104})});
        strokes.push_back({Segment({x, 92}, {x + 12, 92})});
        strokes.push_back({Segment({x + 12, 80}, {x + 12, 104})});
    }
    return strokes;
}

// Brickwork seen end on: long light joints side by side, evenly spaced and spreading a little
// apart downwards, short ones between them.
std::vector<Stroke> Brickwork() {
    std::vector<Stroke> joints;
    for (int k = 0; k < 9; ++k) {
        const double top = 14 + 26 * k;
        // The long joints are 26 apart at the start and 28.5 at the end, as the outermost lean 10
        // pixels outwards. They cross the whole picture as wires do.
        joints.push_back(
            {Segment({top, -5}, {top + (k - 4) * 2.5, 185}), [](double) { return 3.0; }, 190});
        // Starts at 10, 27 or 44 in turn, so the short joints of neighbouring columns do not line
        // up.
        for (double y = 10 + 17 * (k % 3); y < kHeight; y += 50)
            joints.push_back({Segment({top, y}, {top + 26, y}), [](double) { return 3.0; }, 190});
    }
    return joints;
}

// A lattice mast seen from below: two legs up the whole picture, braced from one to the other
// in a zigzag, a plate thickening the leg at each joint.
std::vector<Stroke> LatticeMast() {
    // Both legs lean one pixel in 18 rows and stay 30 apart.
    auto leg = [](double x0, double y) { return CoursePoint{x0 + y / 18, y}; };
    auto wide = [](double w) { return [w](double) { return w; }; };
    std::vector<Stroke> bars = {{Segment(leg(60, -5), leg(60, 185))},
                                {Segment(leg(90, -5), leg(90, 185))}};
    // One turn of the zigzag takes 24 rows: over to the right leg at y + 12 and back to the left
    // at y + 24, where the next turn begins. The plates are 8 rows long, centred on those joints,
    // and widen the leg from 2 to 4.5.
    for (double y = 0; y < kHeight; y += 24) {
        bars.push_back({Segment(leg(60, y), leg(90, y + 12)), wide(1.5)});
        bars.push_back({Segment(leg(90, y + 12), leg(60, y + 24)), wide(1.5)});
        bars.push_back({Segment(leg(60, y - 4), leg(60, y + 4)), wide(4.5)});
        bars.push_back({Segment(leg(90, y + 8), leg(90, y + 16)), wide(4.5)});
    }
    return bars;
}

struct NotWireCase {
    const char* name;
    Background background;
    std::vector<Stroke> strokes = {};
};

void PrintTo(const NotWireCase& c, std::ostream* out) {
    *out << c.name;
}

class FindsNoWire : public ::testing::TestWithParam<NotWireCase> {};

TEST_P(FindsNoWire, WhereNoneIs) {
    const NotWireCase& c = GetParam();
    const WireFinding finding = FindWires(Scene(c.background, c.strokes));
    // Found means here that the search ran to its end, not that it saw a wire; without this check
    // a refused picture would pass with its empty list.
    EXPECT_EQ(finding.outcome, FindOutcome::Found);
    // The message is evaluated only on failure, when the list holds at least one wire, so reading
    // element 0 is valid.
    EXPECT_TRUE(finding.wires.empty())
        << finding.wires.size() << " found, the first at " << finding.wires[0].points[0].x << ","
        << finding.wires[0].points[0].y;
}

// The mast is as dark and thin as a wire, but both its ends lie in open sky, while the wires in
// the other table reach the picture's sides or a pole.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindsNoWire,
    ::testing::ValuesIn(std::vector<NotWireCase>{
        {"a step edge", [](int x, int y) { return y > 20 + x / 3 ? 60 : 190; }},
        {"the horizon", [](int x, int y) { return y > 100 ? 90 + (y - 100) / 4 : Sky(x, y); }},
        {"a building", Building},
        {"a forked, narrowing branch", Sky, Branch()},
        {"lettering", Sky, Lettering()},
        {"a mast standing inside the picture", Sky, {{Segment({120, 50}, {123, 130})}}},
        {"brickwork", [](int, int) { return 90; }, Brickwork()},
        {"a lattice mast", Sky, LatticeMast()},
    }),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

// The sum is 64680 / 1024 = 63.2 against the wire's 63, while red, green and blue differ by 23, 3
// and -77. A search on brightness alone would have nothing to follow.
TEST(FindWires, FindsAGrayWireAsBrightAsTheBlueDuskSkyBehindIt) {
    // The sky's brightness, (306 * 40 + 601 * 60 + 117 * 140) / 1024, is the wire's.
    constexpr Rgba kSky{40, 60, 140, 255}, kWire{63, 63, 63, 255};
    const std::vector<CoursePoint> truth = Across([](double x) { return 50 + 0.3 * x; });
    // Serves as a stencil, not as a picture: 100 means sky, 0 means wire, and the values between
    // are the smoothed rim.
    const CxImage cover =
        Scene([](int, int) { return 100; }, {{truth, [](double) { return 2.0; }, 0}});
    CxImage dusk;
    ASSERT_TRUE(dusk.Create(kWidth, kHeight, 24));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The noise lifts the stencil up to 102, hence the clamp. Below that it passes into
            // the mix, shifting blue by up to about 1.5 levels.
            const double sky = std::clamp(At(cover, x, y).red / 100.0, 0.0, 1.0);
            auto mix = [sky](int wire, int ground) {
                return static_cast<std::uint8_t>(std::lround(wire + sky * (ground - wire)));
            };
            Put(dusk, x, y,
                {mix(kWire.red, kSky.red), mix(kWire.green, kSky.green), mix(kWire.blue, kSky.blue),
                 255});
        }
    const WireFinding finding = FindWires(dusk);
    ASSERT_EQ(finding.wires.size(), 1U);
    const Fit fit = FitOf(finding.wires[0], truth);
    EXPECT_LE(fit.farthest, 2.0);
    EXPECT_GE(fit.covered, 0.9);
    EXPECT_NEAR(finding.wires[0].width, 2.0, 1.0);
}

TEST(FindWires, GivesAClearOutcomeForPicturesTooSmallToHoldAWire) {
    // One short side is enough to be refused, however long the other. Only the first pair names
    // its type, from which the type of the list's elements is deduced.
    for (const auto& [width, height] : {std::pair{1, 1}, {300, 1}, {1, 300}, {15, 200}}) {
        CxImage picture = Filled(width, height, Level(200));
        EXPECT_EQ(FindWires(picture).outcome, FindOutcome::TooSmall) << width << "x" << height;
    }
    EXPECT_EQ(FindWires(CxImage{}).outcome, FindOutcome::TooSmall);
}

TEST(FindWires, ReadsPalettePicturesOfAnyDepth) {
    const std::vector<CoursePoint> truth = Segment({-5, 90}, {245, 60});
    const CxImage wired = Scene(Sky, {{truth, [](double) { return 3.0; }, 20}});
    // The same scene is copied into each depth, so one true line serves for all three. Depth 1
    // leaves just two colours; the test asks for the count and the cover but not for width or
    // polarity.
    for (const int depth : {8, 4, 1}) {
        CxImage palette;
        ASSERT_TRUE(palette.Create(kWidth, kHeight, depth));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                Put(palette, x, y, At(wired, x, y));
        const WireFinding finding = FindWires(palette);
        ASSERT_EQ(finding.outcome, FindOutcome::Found) << depth;
        ASSERT_EQ(finding.wires.size(), 1U) << depth;
        EXPECT_GE(FitOf(finding.wires[0], truth).covered, 0.9) << depth;
    }
}

TEST(FindWires, ReportsRisingProgressAndStopsWhenTold) {
    const CxImage picture = Scene(Sky, {{Segment({-5, 90}, {245, 60})}});
    std::vector<double> reported;
    const WireFinding finding = FindWires(picture, [&](double f) {
        reported.push_back(f);
        return true;
    });
    EXPECT_EQ(finding.wires.size(), 1U);
    ASSERT_FALSE(reported.empty());
    // Equal neighbours are allowed; a step back is not. The last report must be exactly 1.0.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 1.0);

    int calls = 0;
    const WireFinding stopped = FindWires(picture, [&](double) { return ++calls < 2; });
    EXPECT_EQ(stopped.outcome, FindOutcome::Cancelled);
    EXPECT_TRUE(stopped.wires.empty());
    // The first call returns true and the second false, so a count of 2 shows that the refusal was
    // obeyed at once.
    EXPECT_EQ(calls, 2);
}

TEST(FindWires, StopsInEveryStageWhenTold) {
    const CxImage picture =
        Scene(Sky, {{Segment({-5, 90}, {245, 60})}, {Across([](double x) { return 40 + x / 8; })}});
    // Told to stop at the first report from `stop` on, a little into the stage, as the stage
    // before ends on its start; the last report comes before the stage ends.
    struct Stage {
        const char* name;
        double stop, end;
    };
    for (const Stage stage : {Stage{"measuring lines", 0.0, 0.7},
                              {"following them", 0.71, 0.8},
                              {"measuring them across", 0.8, 0.95},
                              {"tracing ends", 0.95, 1.0}}) {
        std::vector<double> reported;
        bool told = false;
        const WireFinding finding = FindWires(picture, [&](double f) {
            EXPECT_FALSE(told) << stage.name << ": called again after being told to stop";
            reported.push_back(f);
            // Set before returning, so that any further call trips the check at the top of the
            // callback.
            told = f >= stage.stop;
            return !told;
        });
        EXPECT_EQ(finding.outcome, FindOutcome::Cancelled) << stage.name;
        EXPECT_TRUE(finding.wires.empty()) << stage.name;
        ASSERT_FALSE(reported.empty());
        // The last report is the one that was refused. If a stage made no report of its own, the
        // refusal would fall on a later value, at or past its end, and fail here.
        EXPECT_LT(reported.back(), stage.end) << stage.name;
    }
}

} // namespace
