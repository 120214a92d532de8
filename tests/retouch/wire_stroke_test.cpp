#include "retouch/wire_stroke.h"

#include <gtest/gtest.h>

namespace {

TEST(WireStroke, KeepsAStrokeToItsNarrowerRecentWidthsAboutEachMeasuredCentre) {
    auto wire = [](float left, float right) {
        WireTrace trace;
        trace.left = left;
        trace.right = right;
        return trace;
    };
    WireStroke widths;
    // A press has only its own measure.
    WireTrace first = wire(0.6f, 0.4f);
    widths.Settle(first);
    EXPECT_EQ(first.left, 0.6f);
    EXPECT_EQ(first.right, 0.4f);
    for (int i = 0; i < 9; ++i) {
        WireTrace same = wire(0.5f, 0.5f);
        widths.Settle(same);
    }
    // Texture beside the wire widens one measure: the stroke's width is kept, about the
    // centre this position measured.
    WireTrace widened = wire(1.2f, 0.8f);
    widths.Settle(widened);
    EXPECT_FLOAT_EQ(widened.left, 0.7f);
    EXPECT_FLOAT_EQ(widened.right, 0.3f);
    // A measure narrower than most does not narrow the next.
    WireTrace narrow = wire(0.1f, 0.1f);
    widths.Settle(narrow);
    WireTrace next = wire(0.5f, 0.5f);
    widths.Settle(next);
    EXPECT_FLOAT_EQ(next.left + next.right, 1.0f);
    // A wire that widens along the stroke is followed once most of the remembered measures
    // are its new width.
    WireTrace wider;
    for (int i = 0; i < 32; ++i) {
        wider = wire(1.0f, 1.0f);
        widths.Settle(wider);
    }
    EXPECT_FLOAT_EQ(wider.left + wider.right, 2.0f);
}

// Whether a stroke takes a line found along it, which it then remembers.
bool Follows(WireStroke& stroke, const WireTrace& wire, const PatchSite& site) {
    const bool strays = stroke.Strays(wire, site);
    stroke.Remember(wire, site);
    return !strays;
}

TEST(WireStroke, RefusesALineThatStraysFromWhereTheWireRanWhereverThePointerIs) {
    // A level wire along picture row 50, seen from patches cut along it: in a patch (rows
    // upwards) its normal is (0, 1), and its offset is how far the patch's centre lies below it.
    auto levelWire = [](float offset) {
        WireTrace trace;
        trace.line = {0.0f, 1.0f, offset};
        return trace;
    };
    WireStroke stroke;
    for (int x = 10; x < 13; ++x)
        EXPECT_TRUE(Follows(stroke, levelWire(0.0f), {{x, 50}, {}}));
    // A dark seam three rows above the wire outvotes it in one patch.
    EXPECT_FALSE(Follows(stroke, levelWire(3.0f), {{13, 50}, {}}));
    // The pointer wanders two rows below the wire, which is found where it was.
    EXPECT_TRUE(Follows(stroke, levelWire(2.0f), {{14, 52}, {}}));
    EXPECT_TRUE(Follows(stroke, levelWire(0.5f), {{15, 50}, {}}));
    // Seen across a patch the other way up, the same wire is the same line.
    WireTrace turned;
    turned.line = {0.0f, -1.0f, 0.0f};
    EXPECT_TRUE(Follows(stroke, turned, {{16, 50}, {}}));
    // Where the wire truly moves (a bend the straight lines miss), the stroke comes along
    // once most of what it remembers is the new course.
    int refused = 0;
    for (int x = 17; x < 40; ++x)
        refused += !Follows(stroke, levelWire(1.5f), {{x, 50}, {}});
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 16);
    EXPECT_TRUE(Follows(stroke, levelWire(1.5f), {{40, 50}, {}}));

    // A fast stroke's positions lie far apart. A line seen some 20 pixels back still counts,
    // one seen 30 pixels back no longer does: its angle may have been a little off.
    WireStroke fast;
    for (const int x : {10, 12, 14})
        EXPECT_TRUE(Follows(fast, levelWire(0.0f), {{x, 50}, {}}));
    EXPECT_FALSE(Follows(fast, levelWire(2.0f), {{34, 50}, {}}));
    EXPECT_TRUE(Follows(fast, levelWire(2.0f), {{44, 50}, {}}));

    // A line's normal may point either way; what counts is where the lines lie. Seen from
    // patches centred on row 50: a level wire at picture row `row`, its normal up or down.
    auto wireAtRow = [](int row, bool up) {
        WireTrace trace;
        trace.line = {0.0f, up ? 1.0f : -1.0f, up ? 50.0f - row : row - 50.0f};
        return trace;
    };
    WireStroke wandering;
    EXPECT_TRUE(Follows(wandering, wireAtRow(52, false), {{10, 50}, {}}));
    EXPECT_TRUE(Follows(wandering, wireAtRow(50, true), {{11, 50}, {}}));
    EXPECT_TRUE(Follows(wandering, wireAtRow(48, true), {{12, 50}, {}}));
    // Two of the three lie two and four rows from this one.
    EXPECT_FALSE(Follows(wandering, wireAtRow(48, true), {{13, 50}, {}}));
}

} // namespace
