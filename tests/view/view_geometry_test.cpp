/*
 * Checks how a zoomed picture lies in a client area and how points pass between client, display
 * and image coordinates. Display coordinates count from the picture's corner at the current zoom;
 * the margins and the scroll position separate them from client coordinates. The helper Geometry
 * supplies a picture already zoomed and aligned, which the tests then scroll, resize or convert
 * points with.
 */
#include "view/view_geometry.h"

#include "view/zoom_steps.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

ViewGeometry Geometry(unsigned width, unsigned height, int clientWidth, int clientHeight,
                      double zoom = 1.0, Alignment alignment = Alignment::Centre) {
    // Attaching puts the zoom back to 1, so the zoom is set after it. The margins come last, as
    // they follow from both sizes, the zoom and the alignment.
    ViewGeometry geometry;
    geometry.SetClientSize(clientWidth, clientHeight);
    geometry.AttachImage(width, height);
    geometry.SetZoomFactor(zoom);
    geometry.SetAlignment(alignment);
    geometry.UpdateMargins();
    return geometry;
}

} // namespace

TEST(ViewGeometry, MarginsOfTheNineAlignments) {
    // 100 x 80 in 501 x 400: centre (200, 160), far (401, 320).
    const struct {
        Alignment alignment;
        Point margins;
    } cases[] = {
        {Alignment::Centre, {200, 160}},      {Alignment::Top, {200, 0}},
        {Alignment::Bottom, {200, 320}},      {Alignment::Left, {0, 160}},
        {Alignment::Right, {401, 160}},       {Alignment::TopLeft, {0, 0}},
        {Alignment::TopRight, {401, 0}},      {Alignment::BottomLeft, {0, 320}},
        {Alignment::BottomRight, {401, 320}},
    };
    // The spare width of 401 is odd, so centring cuts 200.5 to 200.
    for (const auto& c : cases) {
        const int mode = static_cast<int>(c.alignment);
        EXPECT_EQ(Geometry(100, 80, 501, 400, 1.0, c.alignment).Margins(), c.margins) << mode;
        // A picture larger than the client area has no margin whatever the alignment.
        EXPECT_EQ(Geometry(600, 500, 501, 400, 1.0, c.alignment).Margins(), (Point{0, 0})) << mode;
    }
}

TEST(ViewGeometry, CentredSmallPicture) {
    const ViewGeometry geometry = Geometry(100, 80, 501, 400);
    EXPECT_EQ(geometry.ClientToImage({200, 160}), (Point{0, 0}));
    EXPECT_TRUE(geometry.IsClientPointOverImage({200, 160}));
    // The picture covers columns 200 to 299 and rows 160 to 239, so column 300 is already outside.
    EXPECT_TRUE(geometry.IsClientPointOverImage({299, 239}));
    EXPECT_FALSE(geometry.IsClientPointOverImage({199, 160}));
    EXPECT_FALSE(geometry.IsClientPointOverImage({300, 160}));
    EXPECT_EQ(geometry.DisplayToClient({0, 0}), (Point{200, 160}));
    EXPECT_TRUE(geometry.ImageFits());
}

TEST(ViewGeometry, ZoomThreeMapsBlocksToTheirCentre) {
    const ViewGeometry geometry = Geometry(100, 100, 50, 50, 3.0);
    // A pixel is a 3 x 3 block: client 5 lies in pixel 1, whose block 3..5 has its centre at 4.
    EXPECT_EQ(geometry.ClientToImage({5, 5}), (Point{1, 1}));
    EXPECT_EQ(geometry.ImageToDisplay({1, 1}), (Point{4, 4}));
    EXPECT_EQ(geometry.ClientToImageReal({5, 4}), (ViewRealPoint{5 / 3.0, 4 / 3.0}));
    // Real coordinates are multiplied and cut, without a move to the centre: 1.9 * 3 = 5.7 gives
    // 5.
    EXPECT_EQ(geometry.ImageRealToDisplay({1.9, 2.5}), (Point{5, 7}));
    // 9 belongs to pixel 3 with the block 9..11, so it moves to 10.
    EXPECT_EQ(geometry.SnapToPixelCenter({5, 9}), (Point{4, 10}));
}

TEST(ViewGeometry, ImagePointsSurviveTheRoundTrip) {
    // Below zoom 1 several pixels share a display point, so only zooms from 1 up return.
    for (double zoom : kZoomSteps) {
        if (zoom < 1.0) {
            continue;
        }
        ViewGeometry geometry = Geometry(400, 300, 123, 97, zoom);
        geometry.ScrollTo(17, 11);
        for (int x = 0; x < 400; x += 7) {
            // The remainder keeps the row inside the height of 300.
            const Point client = geometry.DisplayToClient(geometry.ImageToDisplay({x, x % 300}));
            EXPECT_EQ(geometry.ClientToImage(client), (Point{x, x % 300})) << zoom << " " << x;
        }
    }
}

TEST(ViewGeometry, ImageRectToDisplayCoversWholeBlocks) {
    const struct {
        double zoom;
        Rect image;
        Rect display;
    } cases[] = {
        {4.0, {10, 10, 10, 10}, {40, 40, 43, 43}},
        {4.0, {12, 9, 10, 7}, {40, 28, 51, 39}}, // corners given swapped
        {3.0, {1, 0, 3, 0}, {3, 0, 11, 2}},
        {1.0, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {0.5, {10, 10, 19, 19}, {5, 5, 9, 9}},
    };
    // Both image corners are included, so the far edge is the last display pixel of its block: at
    // zoom 4, pixel 12 ends at 12 * 4 + 3 = 51.
    for (const auto& c : cases) {
        EXPECT_EQ(Geometry(100, 100, 50, 50, c.zoom).ImageRectToDisplay(c.image), c.display)
            << c.zoom;
    }
}

TEST(ViewGeometry, ScrollIsHeldToThePicture) {
    ViewGeometry geometry = Geometry(1000, 800, 300, 200);
    // The limits are 1000 - 300 = 700 across and 800 - 200 = 600 down. The result tells whether
    // the position moved, so the next call, held to the same (0, 600), gives false.
    EXPECT_TRUE(geometry.ScrollTo(-5, 9999));
    EXPECT_EQ(geometry.Scroll(), (Point{0, 600}));
    EXPECT_FALSE(geometry.ScrollTo(-1, 600));
    // 500 less half the client width is 350; 100 less half the height is 0.
    EXPECT_TRUE(geometry.CenterOn(500, 100));
    EXPECT_EQ(geometry.Scroll(), (Point{350, 0}));
    // A smaller client area after a resize keeps the position; a larger one pulls it back.
    geometry.SetClientSize(900, 700);
    EXPECT_TRUE(geometry.ClampScroll());
    EXPECT_EQ(geometry.Scroll(), (Point{100, 0}));
}

TEST(ViewGeometry, NothingScrollsWithoutAnImage) {
    ViewGeometry geometry;
    geometry.SetClientSize(100, 100);
    EXPECT_FALSE(geometry.ScrollTo(10, 10));
    EXPECT_EQ(geometry.Scroll(), (Point{0, 0}));
    EXPECT_EQ(geometry.GetLineStep(), (Point{0, 0}));
    EXPECT_EQ(geometry.GetVisibleCenter(), (Point{0, 0}));
    EXPECT_FALSE(geometry.ImageFits());
}

TEST(ViewGeometry, LineStepAndVisibleCenter) {
    ViewGeometry geometry = Geometry(1000, 120, 300, 200);
    EXPECT_EQ(geometry.GetLineStep(), (Point{60, 12}));
    geometry.ScrollTo(100, 0);
    // Wider than the client: scroll plus half the client; narrower: half the picture.
    EXPECT_EQ(geometry.GetVisibleCenter(), (Point{250, 60}));
}

TEST(ViewGeometry, ZoomingKeepsTheCentre) {
    ViewGeometry geometry = Geometry(1000, 1000, 200, 200);
    geometry.ScrollTo(400, 300);
    // The centre has to be read before the zoom changes, as it comes from the scroll position at
    // the old zoom: 400 + 200 / 2 = 500.
    const ViewRealPoint centre = geometry.ZoomCenter();
    EXPECT_EQ(centre, (ViewRealPoint{500, 400}));
    geometry.SetZoomFactor(2.0);
    const Point target = geometry.ImageRealToDisplay(centre);
    // At zoom 2 the centre is at (1000, 800); less half the client area that scrolls to (900,
    // 700).
    geometry.CenterOn(target.x, target.y);
    EXPECT_EQ(geometry.Scroll(), (Point{900, 700}));
    EXPECT_EQ(geometry.ZoomCenter(), centre);
}

TEST(ViewGeometry, AttachResetsZoomAndScroll) {
    ViewGeometry geometry = Geometry(1000, 1000, 200, 200, 2.0);
    geometry.ScrollTo(50, 50);
    geometry.AttachImage(300, 200);
    EXPECT_EQ(geometry.Zoom(), 1.0);
    EXPECT_EQ(geometry.Scroll(), (Point{0, 0}));
    EXPECT_EQ(geometry.DisplayWidth(), 300);
    EXPECT_EQ(geometry.DisplayHeight(), 200);
    geometry.DetachImage();
    EXPECT_FALSE(geometry.HasImage());
}

TEST(ViewGeometry, DisplaySizeTruncatesAndStaysInRange) {
    ViewGeometry geometry = Geometry(101, 99, 50, 50, 0.33);
    EXPECT_EQ(geometry.DisplayWidth(), 33);
    EXPECT_EQ(geometry.DisplayHeight(), 32);
    // 4000000000 * 25 does not fit an int, so the width stops at the largest one.
    geometry = Geometry(4000000000u, 10, 50, 50, 25.0);
    EXPECT_EQ(geometry.DisplayWidth(), std::numeric_limits<int>::max());
    EXPECT_EQ(geometry.DisplayHeight(), 250);
}
