/*
 * Checks which scroll bars a picture calls for and the figures each one gets. Geometry puts a
 * picture into a client area; LayOutScrollBars works from that, the bar thickness and whether each
 * bar is already on screen.
 */
#include "view/scroll_bar_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr int kThickness = 17;

ViewGeometry Geometry(unsigned width, unsigned height, int clientWidth, int clientHeight) {
    ViewGeometry geometry;
    geometry.SetClientSize(clientWidth, clientHeight);
    geometry.AttachImage(width, height);
    return geometry;
}

} // namespace

TEST(ScrollBarLayout, ShowsTheBarsThePictureNeeds) {
    const ScrollBarState hidden;
    const struct {
        unsigned width, height;
        ScrollBarState horizontal, vertical;
    } cases[] = {
        {400, 300, hidden, hidden},                           // just fits
        {401, 300, {true, 400, 383, 0}, {true, 299, 283, 0}}, // the bar makes the height short
        {401, 283, {true, 400, 400, 0}, hidden},              // room left under the bar
        {383, 301, hidden, {true, 300, 300, 0}},              // room left beside the bar
        {384, 301, {true, 383, 383, 0}, {true, 300, 283, 0}},
    };
    // A bar takes 17 from the other direction: 401 columns need the horizontal bar, which leaves
    // 283 for 300 rows, so the vertical bar is needed too and the width drops to 383.
    for (const auto& c : cases) {
        const ScrollBarLayout layout =
            LayOutScrollBars(Geometry(c.width, c.height, 400, 300), kThickness, false, false);
        EXPECT_EQ(layout.horizontal, c.horizontal) << c.width << "x" << c.height;
        EXPECT_EQ(layout.vertical, c.vertical) << c.width << "x" << c.height;
    }
}

TEST(ScrollBarLayout, CountsTheRoomOfBarsAlreadyShown) {
    // With both bars shown the client area is 383 x 283 but the full area is 400 x 300.
    ViewGeometry geometry = Geometry(400, 300, 383, 283);
    EXPECT_EQ(FullClientArea(geometry, kThickness, true, true), (Point{400, 300}));
    ScrollBarLayout layout = LayOutScrollBars(geometry, kThickness, true, true);
    EXPECT_FALSE(layout.horizontal.shown);
    EXPECT_FALSE(layout.vertical.shown);

    geometry = Geometry(1000, 1000, 383, 283);
    geometry.ScrollTo(70, 90);
    layout = LayOutScrollBars(geometry, kThickness, true, true);
    // 999 is the last of 1000 pixels; the visible extent and the scroll position follow it.
    EXPECT_EQ(layout.horizontal, (ScrollBarState{true, 999, 383, 70}));
    EXPECT_EQ(layout.vertical, (ScrollBarState{true, 999, 283, 90}));
}
