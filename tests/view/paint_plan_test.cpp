/*
 * Checks how PlanPaint divides a client area between picture and background, and which picture
 * pixels it takes for a given invalid rectangle. Geometry sets up a centred view that tests may
 * scroll or realign before planning; Coverage then counts how often the resulting rectangles paint
 * each client pixel. The last test maps picture rectangles back to client ones.
 */
#include "view/paint_plan.h"

#include <gtest/gtest.h>

namespace {

ViewGeometry Geometry(unsigned width, unsigned height, int clientWidth, int clientHeight,
                      double zoom) {
    ViewGeometry geometry;
    geometry.SetClientSize(clientWidth, clientHeight);
    geometry.AttachImage(width, height);
    geometry.SetZoomFactor(zoom);
    geometry.SetAlignment(Alignment::Centre);
    return geometry;
}

// How many times the plan paints each client pixel, counting picture and background.
std::vector<int> Coverage(const PaintPlan& plan, int clientWidth, int clientHeight) {
    // Rectangles are clipped to the client because a destination may reach past it, as with left =
    // -1 when scrolled. A gap leaves 0 and an overlap gives 2, so only all ones means a full,
    // single painting.
    std::vector<int> count(static_cast<std::size_t>(clientWidth * clientHeight), 0);
    auto add = [&](Rect r) {
        for (int y = std::max(0, r.top); y < std::min(clientHeight, r.bottom); ++y) {
            for (int x = std::max(0, r.left); x < std::min(clientWidth, r.right); ++x) {
                ++count[static_cast<std::size_t>(y * clientWidth + x)];
            }
        }
    };
    if (plan.drawsPicture) {
        add(plan.destination);
    }
    for (const Rect& band : plan.background) {
        add(band);
    }
    return count;
}

} // namespace

TEST(PaintPlan, WidensToWholeBlocksAboveZoomOne) {
    ViewGeometry geometry = Geometry(100, 100, 100, 100, 3.0);
    // At zoom 3, client columns 4 to 9 touch the blocks of picture pixels 1 to 3, which span 3 to
    // 12, right edge exclusive.
    const PaintPlan plan = PlanPaint(geometry, {4, 0, 10, 10});
    ASSERT_TRUE(plan.drawsPicture);
    EXPECT_EQ(plan.destination, (Rect{3, 0, 12, 12}));
    EXPECT_EQ(plan.source, (Rect{1, 0, 4, 4}));
}

TEST(PaintPlan, ShrinksBelowZoomOne) {
    ViewGeometry geometry = Geometry(100, 100, 50, 50, 0.5);
    // Each client pixel covers two picture pixels each way, so nothing is widened: 3 to 9 takes 6
    // to 18.
    const PaintPlan plan = PlanPaint(geometry, {3, 0, 9, 10});
    ASSERT_TRUE(plan.drawsPicture);
    EXPECT_EQ(plan.destination, (Rect{3, 0, 9, 10}));
    EXPECT_EQ(plan.source, (Rect{6, 0, 18, 20}));
}

TEST(PaintPlan, FollowsTheScrollPosition) {
    ViewGeometry geometry = Geometry(100, 100, 50, 50, 2.0);
    // Scrolling by 31 cuts through the block of pixel 15 (display 30 to 32), hence the destination
    // starts at 30 - 31 = -1. The right edge, 50 + 31 = 81, widens to 82, which is 51 in the
    // client.
    geometry.ScrollTo(31, 10);
    const PaintPlan plan = PlanPaint(geometry, {0, 0, 50, 50});
    EXPECT_EQ(plan.destination, (Rect{-1, 0, 51, 50}));
    EXPECT_EQ(plan.source, (Rect{15, 5, 41, 30}));
    EXPECT_TRUE(plan.background.empty());
}

TEST(PaintPlan, CentredPictureAndItsBackground) {
    ViewGeometry geometry = Geometry(100, 80, 501, 400, 1.0);
    const PaintPlan plan = PlanPaint(geometry, {0, 0, 501, 400});
    // Across, (501 - 100) / 2 is rounded down to 200, leaving the odd column on the right.
    EXPECT_EQ(geometry.Margins(), (Point{200, 160}));
    EXPECT_EQ(plan.destination, (Rect{200, 160, 300, 240}));
    EXPECT_EQ(plan.source, (Rect{0, 0, 100, 80}));
    const std::vector<int> coverage = Coverage(plan, 501, 400);
    EXPECT_EQ(std::count(coverage.begin(), coverage.end(), 1),
              static_cast<std::ptrdiff_t>(coverage.size()));
}

TEST(PaintPlan, EveryClientPixelIsPaintedOnce) {
    for (int mode = 0; mode < 9; ++mode) {
        for (double zoom : {0.25, 1.0, 3.0}) {
            ViewGeometry geometry = Geometry(60, 150, 120, 90, zoom);
            geometry.SetAlignment(static_cast<Alignment>(mode));
            // 1000 lies beyond the picture's end even at zoom 3, where it is 450 high.
            geometry.ScrollTo(0, 1000);
            const PaintPlan plan = PlanPaint(geometry, {0, 0, 120, 90});
            const std::vector<int> coverage = Coverage(plan, 120, 90);
            EXPECT_EQ(std::count(coverage.begin(), coverage.end(), 1),
                      static_cast<std::ptrdiff_t>(coverage.size()))
                << mode << " " << zoom;
        }
    }
}

TEST(PaintPlan, InvalidAreaInTheMarginPaintsOnlyBackground) {
    ViewGeometry geometry = Geometry(100, 80, 501, 400, 1.0);
    const PaintPlan plan = PlanPaint(geometry, {0, 0, 150, 100});
    EXPECT_FALSE(plan.drawsPicture);
    EXPECT_FALSE(plan.background.empty());
}

TEST(PaintPlan, NoImageIsAllBackground) {
    ViewGeometry geometry;
    geometry.SetClientSize(300, 200);
    const PaintPlan plan = PlanPaint(geometry, {10, 10, 20, 20});
    EXPECT_FALSE(plan.drawsPicture);
    ASSERT_EQ(plan.background.size(), 1u);
    // The background band spans the whole client, not just the invalid rectangle.
    EXPECT_EQ(plan.background[0], (Rect{0, 0, 300, 200}));
}

TEST(PaintPlan, RepaintOfAnImageRectangle) {
    const struct {
        double zoom;
        Rect image;
        Rect client;
    } cases[] = {
        {4.0, {10, 10, 11, 11}, {40, 40, 44, 44}}, // the 4 x 4 block of one pixel
        {3.0, {2, 1, 4, 2}, {6, 3, 12, 6}},
        {1.0, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {0.5, {10, 10, 20, 20}, {5, 5, 10, 10}},
    };
    for (const auto& c : cases) {
        ViewGeometry geometry = Geometry(100, 100, 50, 50, c.zoom);
        geometry.UpdateMargins();
        EXPECT_EQ(ImageRectToClientRepaint(geometry, c.image), c.client) << c.zoom;
    }
    // Scroll and margin move it like any display point.
    ViewGeometry geometry = Geometry(100, 100, 50, 300, 4.0);
    // Across, 10 * 4 - 8 = 32. Down, the 400-pixel display exceeds the 300-pixel window, so the
    // margin is 0.
    geometry.ScrollTo(8, 0);
    geometry.UpdateMargins();
    EXPECT_EQ(ImageRectToClientRepaint(geometry, {10, 10, 11, 11}), (Rect{32, 40 + 0, 36, 44}));
}
