#include "retouch/wire_course.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {

// A wire's true centre line, y as a function of x (top-down), and how it is drawn.
struct DrawnWire {
    std::function<double(double)> centreY;
    double width = 2;
    int shade = 30;
};

// The picture's background at (x, y), before any wire.
using Background = std::function<int(int, int)>;

int SkyGradient(int x, int y) {
    return 190 - y / 4 + x / 20;
}

// Gray picture of the background, the wire drawn over it with anti-aliased edges; `hidden`
// says where the wire is not drawn (a leaf in front).
CxImage DrawPicture(
    int width, int height, const Background& background, const DrawnWire& wire,
    const std::function<bool(int)>& hidden = [](int) { return false; }) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    std::mt19937 noise(3);
    for (int x = 0; x < width; ++x) {
        const double slope = wire.centreY(x + 0.5) - wire.centreY(x - 0.5);
        for (int y = 0; y < height; ++y) {
            const double distance = std::abs(y - wire.centreY(x)) / std::sqrt(1 + slope * slope);
            const double cover =
                hidden(x) ? 0.0 : std::clamp(wire.width / 2 + 0.5 - distance, 0.0, 1.0);
            const double level = background(x, y) + static_cast<int>(noise() % 5) - 2;
            Put(picture, x, y,
                Level(static_cast<int>(std::lround(level + cover * (wire.shade - level)))));
        }
    }
    return picture;
}

Point OnWire(const DrawnWire& wire, int x) {
    return {x, static_cast<int>(std::lround(wire.centreY(x)))};
}

// The largest distance from a course point to the true centre line (measured across it).
double FarthestFromWire(const WireCourse& course, const DrawnWire& wire) {
    double farthest = 0;
    for (const CoursePoint p : course.points) {
        const double slope = wire.centreY(p.x + 0.5) - wire.centreY(p.x - 0.5);
        farthest =
            std::max(farthest, std::abs(p.y - wire.centreY(p.x)) / std::sqrt(1 + slope * slope));
    }
    return farthest;
}

double LongestStep(const WireCourse& course) {
    double longest = 0;
    for (std::size_t i = 1; i < course.points.size(); ++i)
        longest = std::max(longest, std::hypot(course.points[i].x - course.points[i - 1].x,
                                               course.points[i].y - course.points[i - 1].y));
    return longest;
}

const DrawnWire kSagging{[](double x) { return 40 + 0.1 * x + 0.0012 * x * (300 - x); }};

struct Case {
    const char* name;
    Background background;
    DrawnWire wire;
    std::function<bool(int)> hidden = [](int) { return false; };
};

TEST(WireCourse, FollowsTheWiresCentreLineWithinAPixel) {
    const Case cases[] = {
        {"sagging dark wire", SkyGradient, kSagging},
        {"light cable on a dark wall",
         [](int, int) { return 45; },
         {[](double x) { return 80 - 0.15 * x + 0.001 * x * (300 - x); }, 2.5, 220}},
        {"one-pixel wire", SkyGradient, {kSagging.centreY, 1, 100}},
        {"across a roof line", [](int x, int y) { return y < 70 + x / 10 ? 200 : 90; }, kSagging},
        {"across another wire",
         [](int x, int y) { return std::abs(y - (150 - x / 2)) < 1.5 ? 40 : SkyGradient(x, y); },
         kSagging},
        {"behind a leaf", SkyGradient, kSagging, [](int x) { return x >= 140 && x < 158; }},
        {"across a tree of its own shade",
         [](int x, int y) { return x >= 110 && x < 180 ? kSagging.shade : SkyGradient(x, y); },
         kSagging},
    };
    for (const Case& c : cases) {
        const CxImage picture = DrawPicture(300, 160, c.background, c.wire, c.hidden);
        const Point from = OnWire(c.wire, 10);
        const Point to = OnWire(c.wire, 290);
        const WireCourse course = TraceWireCourse(picture, from, to);
        EXPECT_TRUE(course.found) << c.name;
        EXPECT_LE(FarthestFromWire(course, c.wire), 1.0) << c.name;
        EXPECT_LE(LongestStep(course), 1.0 + 1e-9) << c.name;
        // The ends snap to the line within a few pixels.
        ASSERT_FALSE(course.points.empty());
        EXPECT_LE(std::hypot(course.points.front().x - from.x, course.points.front().y - from.y),
                  3.5)
            << c.name;
        EXPECT_LE(std::hypot(course.points.back().x - to.x, course.points.back().y - to.y), 3.5)
            << c.name;
    }
}

// A gray cable against a deep blue evening sky is about as bright as the sky: only its colour
// tells it apart.
TEST(WireCourse, FollowsAWireThatDiffersFromTheSkyInColourOnly) {
    CxImage picture = DrawPicture(300, 160, SkyGradient, kSagging);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // Blue from 15 on the wire to about 95 in the sky, red and green making up the
            // brightness.
            const int blue = At(picture, x, y).blue / 2;
            const int rest = std::lround(60 - 0.114 * blue / 0.886);
            Put(picture, x, y,
                {static_cast<std::uint8_t>(rest), static_cast<std::uint8_t>(rest),
                 static_cast<std::uint8_t>(blue), 255});
        }
    const WireCourse course = TraceWireCourse(picture, OnWire(kSagging, 10), OnWire(kSagging, 290));
    EXPECT_TRUE(course.found);
    EXPECT_LE(FarthestFromWire(course, kSagging), 1.0);
}

// An end put on the wire stays there; one put beside it moves across onto it, not along it.
TEST(WireCourse, TheEndsMoveOnlyAcrossTheWire) {
    const CxImage picture = DrawPicture(300, 160, SkyGradient, kSagging);
    for (const int dy : {0, 2, -2}) {
        const Point from = OnWire(kSagging, 10);
        const Point to = OnWire(kSagging, 290);
        const WireCourse course =
            TraceWireCourse(picture, {from.x, from.y + dy}, {to.x, to.y - dy});
        ASSERT_TRUE(course.found) << dy;
        EXPECT_NEAR(course.points.front().x, from.x, 0.75) << dy;
        EXPECT_NEAR(course.points.front().y, kSagging.centreY(from.x), 0.75) << dy;
        EXPECT_NEAR(course.points.back().x, to.x, 0.75) << dy;
        EXPECT_NEAR(course.points.back().y, kSagging.centreY(to.x), 0.75) << dy;
    }
}

TEST(WireCourse, WithoutAThinLineGivesTheStraightLine) {
    const CxImage picture = DrawPicture(300, 160, SkyGradient, {[](double) { return -100.0; }});
    const WireCourse course = TraceWireCourse(picture, {20, 30}, {260, 120});
    EXPECT_FALSE(course.found);
    ASSERT_FALSE(course.points.empty());
    EXPECT_LE(LongestStep(course), 1.0 + 1e-9);
    for (const CoursePoint p : course.points)
        EXPECT_NEAR((p.x - 20) * 90.0 / 240.0 + 30, p.y, 1e-9);
    EXPECT_DOUBLE_EQ(course.points.back().x, 260);
    EXPECT_DOUBLE_EQ(course.points.back().y, 120);
}

// Pictures and points a user can give: each gets a course from the first point to the
// second, never a crash or a hang.
TEST(WireCourse, OddPicturesAndPointsGiveACourse) {
    const CxImage row = Filled(200, 1, Level(200));
    const CxImage column = Filled(1, 200, Level(200));
    CxImage bilevel = DrawPicture(120, 60, SkyGradient, {[](double x) { return 20 + x / 5; }});
    bilevel.Create(120, 60, 1);
    const CxImage wired = DrawPicture(120, 60, SkyGradient, {[](double x) { return 20 + x / 5; }});
    const struct {
        const char* name;
        const CxImage& picture;
        Point from, to;
    } cases[] = {
        {"equal points", wired, {30, 26}, {30, 26}},
        {"one row", row, {0, 0}, {199, 0}},
        {"one column", column, {0, 199}, {0, 0}},
        {"1-bit picture", bilevel, {0, 0}, {119, 59}},
        {"corner to corner", wired, {119, 59}, {0, 0}},
    };
    for (const auto& c : cases) {
        const WireCourse course = TraceWireCourse(c.picture, c.from, c.to);
        ASSERT_FALSE(course.points.empty()) << c.name;
        EXPECT_NEAR(course.points.front().x, c.from.x, 3) << c.name;
        EXPECT_NEAR(course.points.back().y, c.to.y, 3) << c.name;
        EXPECT_LE(LongestStep(course), 1.0 + 1e-9) << c.name;
    }
}

// As the pointer moves on along the wire, the followed course stays on it, as a fresh trace.
TEST(WireCourse, FollowingThePointerStaysOnTheWire) {
    const CxImage picture = DrawPicture(300, 160, SkyGradient, kSagging);
    WireCourseTracer tracer(picture, OnWire(kSagging, 10));
    for (int x = 200; x <= 290; x += 7) {
        const WireCourse followed = tracer.FollowTo(OnWire(kSagging, x));
        EXPECT_TRUE(followed.found) << x;
        EXPECT_LE(FarthestFromWire(followed, kSagging), 0.6) << x;
    }
}

} // namespace
