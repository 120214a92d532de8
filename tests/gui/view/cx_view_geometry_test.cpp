/*
 * Checks how the view's zoom, scroll position and scroll bars settle when a picture is attached,
 * fitted or scrolled and when the window is resized. A test opens a picture in a client area of a
 * chosen size, drives the view directly and reads back its state. What the view reports gathers in
 * one listener, so a test clears that list just before the step whose reports it counts.
 */
#include "tests/gui/view/view_test_support.h"

#include <QScrollBar>

namespace {

using GeometryTest = ViewTest;

TEST_F(GeometryTest, AttachingResetsTheZoomAndAlwaysSendsIt) {
    Open(MakePicture(300, 200), {400, 300});
    EXPECT_EQ(listener_.Of(Report::Zoom), (std::vector<Report>{ZoomReport(1.0)}));

    view_->SetZoom(2.0);
    view_->ScrollTo(50, 40);
    listener_.reports.clear();
    view_->AttachImage(&document_.Picture());
    EXPECT_EQ(view_->GetZoom(), 1.0);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{0, 0}));
    EXPECT_EQ(listener_.Of(Report::Zoom), (std::vector<Report>{ZoomReport(1.0)}));

    // Again at zoom 1.0: sent all the same.
    listener_.reports.clear();
    view_->AttachImage(&document_.Picture());
    EXPECT_EQ(listener_.Of(Report::Zoom).size(), 1u);
}

TEST_F(GeometryTest, APictureIsShownOnlyFromItsDocument) {
    Open(MakePicture(30, 20), {100, 100});
    EXPECT_TRUE(view_->HasImage());

    CxImage stray = MakePicture(10, 10);
    // With the view taken off the document, the picture attached next has no document behind it:
    // GetImage still returns it while HasImage says no. AttachImage hands back the picture it
    // replaces, so attaching null returns `stray`, and the view lets go of it before it leaves
    // scope.
    document_.RemoveView(view_.get());
    view_->AttachImage(&stray);
    EXPECT_FALSE(view_->HasImage());
    EXPECT_EQ(view_->GetImage(), &stray);

    listener_.reports.clear();
    EXPECT_EQ(view_->AttachImage(nullptr), &stray);
    EXPECT_FALSE(view_->HasImage());
    EXPECT_TRUE(listener_.reports.empty());
}

TEST_F(GeometryTest, AZoomChangeIsReportedOnce) {
    Open(MakePicture(300, 200), {400, 300});
    listener_.reports.clear();
    view_->SetZoom(1.5);
    EXPECT_EQ(listener_.Of(Report::Zoom), (std::vector<Report>{ZoomReport(1.5)}));

    listener_.reports.clear();
    view_->SetZoom(1.5);
    EXPECT_TRUE(listener_.reports.empty());
}

TEST_F(GeometryTest, ZoomCommandsAtTheLimitsDoNothing) {
    Open(MakePicture(300, 200), {400, 300});
    view_->SetZoom(25.0);
    listener_.reports.clear();
    view_->ZoomIn();
    EXPECT_EQ(view_->GetZoom(), 25.0);
    view_->SetZoom(0.05);
    // Drops the report of SetZoom(0.05), so that the empty list at the end speaks for ZoomOut.
    listener_.reports.clear();
    view_->ZoomOut();
    EXPECT_EQ(view_->GetZoom(), 0.05);
    EXPECT_TRUE(listener_.reports.empty());
}

TEST_F(GeometryTest, FitImageAndTheStepsAroundIt) {
    // The fit starts from the smaller ratio of client to picture side: 300 x 200 in 1000 x 700
    // gives 3.33 and 3.5, and 3.33 comes down to 3.0. Below 1 the ratio is kept as it is, as with
    // 1000 x 10 in 400 x 400, where the width alone decides 0.4.
    const struct {
        int width, height;
        QSize client;
        double fitted, in, out;
    } cases[] = {
        {300, 200, {1000, 700}, 3.0, 4.0, 2.0},
        {4000, 3000, {800, 600}, 0.2, 0.25, 0.15},
        {1000, 10, {400, 400}, 0.4, 0.5, 0.33},
        {100, 100, {500, 520}, 5.0, 6.0, 4.0},
    };
    for (const auto& c : cases) {
        Open(MakePicture(c.width, c.height), c.client);
        view_->FitImage();
        EXPECT_DOUBLE_EQ(view_->GetZoom(), c.fitted) << c.width;
        view_->ZoomIn();
        EXPECT_DOUBLE_EQ(view_->GetZoom(), c.in) << c.width;
        // Fits again, because ZoomIn has left the fitted zoom from which ZoomOut must start.
        view_->FitImage();
        view_->ZoomOut();
        EXPECT_DOUBLE_EQ(view_->GetZoom(), c.out) << c.width;
    }
}

// A picture opened fitted while the window manager is still sizing the window.
TEST_F(GeometryTest, AFittedPictureStaysFittedUntilTheZoomIsChanged) {
    Open(MakePicture(4000, 3000), {400, 300});
    view_->FitImageUntilZoomed();
    EXPECT_DOUBLE_EQ(view_->GetZoom(), 0.1);
    view_->resize(800, 600);
    EXPECT_DOUBLE_EQ(view_->GetZoom(), 0.2);
    // The step from 0.2 to 0.25 ends the following of the window: a fit at 1600 x 1200 would give
    // 0.4.
    view_->ZoomIn();
    view_->resize(1600, 1200);
    EXPECT_DOUBLE_EQ(view_->GetZoom(), 0.25);

    view_->FitImageUntilZoomed();
    view_->AttachImage(&document_.Picture()); // another picture: shown at 1 as attached
    view_->resize(800, 600);
    EXPECT_DOUBLE_EQ(view_->GetZoom(), 1.0);
}

TEST_F(GeometryTest, ZoomingKeepsTheMiddleOfTheWindowInPlace) {
    Open(MakePicture(400, 300), {200, 100});
    view_->ScrollTo(100, 50);
    // The middle of the window shows image point (200, 100).
    view_->SetZoom(2.0);
    // Point (200, 100) lies at display (400, 200) at zoom 2; less half the client, (100, 50), that
    // is (300, 150).
    EXPECT_EQ(view_->GetScrollPosition(), (Point{300, 150}));
    view_->SetZoom(1.0);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{100, 50}));
}

TEST_F(GeometryTest, ScrollingIsHeldToThePicture) {
    Open(MakePicture(400, 300), {200, 100});
    // The limits are picture less client, 400 - 200 = 200 across, and 0 at the other end.
    view_->ScrollTo(1000, -5);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{200, 0}));
}

TEST_F(GeometryTest, ScrollBarsShowExactlyWhenThePictureNeedsThem) {
    // The bar's thickness depends on the widget style, so it is asked for rather than written as a
    // number.
    const int t = QScrollBar(Qt::Horizontal).sizeHint().height();
    const QSize client{300, 200};
    // One bar can call for the other. A picture 301 wide needs the horizontal bar, which leaves
    // 200 - t rows; a height of 200 - t + 1 is then one row too many, so the vertical bar comes
    // too. The fourth case is the same with the sides exchanged.
    const struct {
        int width, height;
        bool horizontal, vertical;
    } cases[] = {
        {300, 200, false, false},       {301, 150, true, false}, {301, 200 - t + 1, true, true},
        {300 - t + 1, 201, true, true}, {250, 201, false, true},
    };
    for (const auto& c : cases) {
        Open(MakePicture(c.width, c.height), client);
        view_->EnableScrollBars(true);
        EXPECT_EQ(view_->IsHorizontalBarShown(), c.horizontal) << c.width << "x" << c.height;
        EXPECT_EQ(view_->IsVerticalBarShown(), c.vertical) << c.width << "x" << c.height;
        EXPECT_EQ(view_->horizontalScrollBar()->isVisible(), c.horizontal);
        EXPECT_EQ(view_->verticalScrollBar()->isVisible(), c.vertical);
        EXPECT_EQ(view_->viewport()->width(), client.width() - (c.vertical ? t : 0));
        EXPECT_EQ(view_->viewport()->height(), client.height() - (c.horizontal ? t : 0));
        view_->EnableScrollBars(false);
        EXPECT_FALSE(view_->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view_->verticalScrollBar()->isVisible());
        EXPECT_EQ(view_->viewport()->size(), client);
    }
}

TEST_F(GeometryTest, ScrollBarsAndPictureMoveTogether) {
    Open(MakePicture(1000, 800), {300, 200});
    view_->EnableScrollBars(true);
    QScrollBar* bar = view_->horizontalScrollBar();
    // The page is what the vertical bar leaves of the 300 columns, so the limits are worked out
    // from it and not from the client width.
    const int page = view_->viewport()->width();
    EXPECT_EQ(bar->pageStep(), page);
    EXPECT_EQ(bar->maximum(), 1000 - page);

    view_->ScrollTo(120, 30);
    EXPECT_EQ(bar->value(), 120);
    EXPECT_EQ(view_->verticalScrollBar()->value(), 30);

    bar->setValue(400);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{400, 30}));
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view_->GetScrollPosition().x, 400 + view_->GetLineStep().x);
}

TEST_F(GeometryTest, ResizingHoldsTheScrollPosition) {
    Open(MakePicture(400, 300), {200, 100});
    view_->ScrollTo(200, 200);
    listener_.reports.clear();
    // The old position (200, 200) was the furthest for a 200 x 100 window; at 300 x 250 the
    // furthest is (100, 50), and the view moves back to it without a report.
    view_->resize(300, 250);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{100, 50}));
    EXPECT_TRUE(listener_.reports.empty());
}

} // namespace
