#include "tools/found_wires.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

FoundWire Line(CoursePoint a, CoursePoint b) {
    FoundWire wire;
    wire.points = {a, b};
    wire.width = 2;
    return wire;
}

// A level wire along y = 10 from x = 0 to 100, and one bent at (50, 50): down from (20, 20),
// then level to (90, 50).
FoundWires TwoWires() {
    FoundWires found;
    FoundWire bent = Line({20, 20}, {50, 50});
    bent.points.push_back({90, 50});
    found.Take({Line({0, 10}, {100, 10}), bent});
    return found;
}

// The distances are worked out by hand from the segments, not by the code's projection.
TEST(FoundWires, APointTakesTheNearestWireWithinReach) {
    const FoundWires found = TwoWires();
    const struct {
        CoursePoint point;
        double reach;
        std::optional<std::size_t> wire;
    } cases[] = {
        {{50, 13}, 3, 0},              // 3 below the level wire
        {{50, 13.1}, 3, std::nullopt}, // just beyond
        {{110, 10}, 9, std::nullopt},  // 10 beyond its end
        {{110, 10}, 10, 0},
        {{50, 47}, 3, 1},   // at the bend, 3 above
        {{40, 40}, 0.1, 1}, // on the slope
        {{30, 10}, 20, 0},  // on the level wire, 14.1 from the slope's end (20, 20)
        {{35, 18}, 20, 0},  // 8 from the level wire, 17 / sqrt(2) = 12.0 from the slope
        {{35, 28}, 20, 1},  // 18 from the level wire, 7 / sqrt(2) = 4.9 from the slope
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found.WireNear(c.point, c.reach), c.wire) << c.point.x << "," << c.point.y;
    }
}

TEST(FoundWires, TheWiresLeftKeepTheirNumbers) {
    FoundWires found = TwoWires();
    ASSERT_EQ(found.Entries().size(), 2u);
    EXPECT_EQ(found.Entries()[0].number, 1);
    EXPECT_EQ(found.Entries()[1].number, 2);
    const FoundWire dropped = found.Drop(0);
    EXPECT_EQ(dropped.points.size(), 2u);
    ASSERT_EQ(found.Entries().size(), 1u);
    EXPECT_EQ(found.Entries()[0].number, 2);
    EXPECT_EQ(found.WireNear({50, 11}, 3), std::nullopt);
    EXPECT_EQ(found.WireNear({50, 49}, 3), 0u);
}

} // namespace
