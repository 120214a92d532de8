/*
 * Checks the circle and the cross worked out for a tool from its centre, size and zoom.
 */
#include "view/tool_outline.h"

#include <gtest/gtest.h>

TEST(ToolOutline, CircleAndCrossFollowSizeAndZoom) {
    const struct {
        double size, zoom;
        int diameter, half;
        bool cross;
        int arm;
    } cases[] = {
        {25, 1.0, 25, 12, true, 2},  {25, 0.1, 5, 2, false, 0},    {51, 2.0, 102, 51, true, 10},
        {10, 2.0, 20, 10, false, 0}, {20.5, 1.0, 21, 10, true, 2}, {4.5, 1.0, 5, 2, false, 0},
        {0, 1.0, 5, 2, false, 0},
    };
    const Point c{100, 50};
    // Size times zoom is rounded and held to at least 5: 25 at 0.1 gives 5, 20.5 at 1 gives 21. A
    // diameter of 21 has a cross, 20 has none.
    for (const auto& t : cases) {
        const ToolOutlineShape shape = ComputeToolOutline(c, t.size, t.zoom);
        EXPECT_EQ(shape.diameter, t.diameter) << t.size << " " << t.zoom;
        EXPECT_EQ(shape.circleBox, (Rect{c.x - t.half, c.y - t.half, c.x + t.half, c.y + t.half}));
        EXPECT_EQ(shape.hasCross, t.cross);
        if (t.cross) {
            EXPECT_EQ(shape.verticalFrom, (Point{c.x, c.y - t.arm}));
            // The far end goes one further: arm 2 around 50 runs from 48 to 53.
            EXPECT_EQ(shape.verticalTo, (Point{c.x, c.y + t.arm + 1}));
            EXPECT_EQ(shape.horizontalFrom, (Point{c.x - t.arm, c.y}));
            EXPECT_EQ(shape.horizontalTo, (Point{c.x + t.arm + 1, c.y}));
        }
        EXPECT_EQ(shape.Bounds(), shape.circleBox);
    }
}
