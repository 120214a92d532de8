/*
 * Sends mouse, wheel and key events to the view and checks what it reports, whether it holds the
 * mouse, and how the hand, outline, cursor and scroll position answer. A client point is taken
 * through margin, scroll and zoom to a picture pixel, or to no point at all beside the picture.
 * Outline mode turns presses into tool reports, while hand mode turns them into drags of the
 * picture. Many tests move the pointer first, because hover, outline and cursor depend on where it
 * is. The listener's list is cleared before the step under test, so whole lists can be compared,
 * order included.
 */
#include "tests/gui/view/view_test_support.h"

#include <QWheelEvent>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using InputTest = ViewTest;
using Time = std::chrono::steady_clock::time_point;

// The report expected when the pointer is over no picture pixel, be it on a margin or outside the
// window.
const Report kNoPointer = PointerReport(Report::Pointer, std::nullopt);

// Sends one wheel event straight to the viewport and returns after it is handled. `delta` is Qt's
// angle delta, 120 for one notch of a common wheel and positive when turned away from the user.
void Wheel(QWidget* viewport, QPoint at, int delta, Qt::KeyboardModifiers modifiers = {}) {
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

TEST_F(InputTest, ThePointersPicturePixelAndItsTexts) {
    // Client (250, 130) at zoom 2 scrolled to (100, 0): display (350, 130), pixel (175, 65).
    Open(MakePicture(400, 300), {300, 200});
    view_->SetZoom(2.0);
    view_->ScrollTo(100, 0);
    Repaint();
    listener_.reports.clear();
    MoveTo({250, 130});
    EXPECT_EQ(listener_.reports,
              (std::vector<Report>{PointerReport(Report::Pointer, Point{175, 65})}));
    const std::string text = FormatPixelColour(PatternColour(175, 65));
    EXPECT_EQ(view_->PixelText({175, 65}), text);
    EXPECT_EQ(view_->InfoText(), text);
    // Column 400 is the first one past a picture 400 wide, so it has no text.
    EXPECT_EQ(view_->PixelText({400, 65}), "");
    MoveTo({299, 199}); // the picture ends at display 799 x 599: still on it
    // Client (299, 199) with the scroll of (100, 0) is display (399, 199); halved and rounded down
    // that is pixel (199, 99).
    EXPECT_EQ(listener_.reports.back(), PointerReport(Report::Pointer, Point{199, 99}));
}

TEST_F(InputTest, PixelTextOfARedPixel) {
    Open(MakePicture(20, 20, Rgba{255, 0, 0, 255}), {100, 100});
    // The margins are (100 - 20) / 2 = 40 wide, so this point falls on pixel (10, 10).
    MoveTo({50, 50});
    EXPECT_EQ(view_->InfoText(), "RGB:(255, 0, 0)");
    MoveTo({5, 5}); // the margin
    EXPECT_EQ(view_->InfoText(), "");
}

TEST_F(InputTest, MarginsHaveNoPicturePoint) {
    // 100 x 80 in 501 x 400: margins (200, 160).
    Open(MakePicture(100, 80), {501, 400});
    listener_.reports.clear();
    MoveTo({200, 160});
    EXPECT_EQ(listener_.reports,
              (std::vector<Report>{PointerReport(Report::Pointer, Point{0, 0})}));
    listener_.reports.clear();
    // One column left of the picture's first: the margin across is (501 - 100) / 2 = 200.5 with
    // the half dropped, so column 200 still shows pixel 0 and column 199 shows none.
    MoveTo({199, 160});
    EXPECT_EQ(listener_.reports, (std::vector<Report>{kNoPointer}));
}

TEST_F(InputTest, LeavingTheWindowSendsNoPointAndHidesTheOutline) {
    Open(MakePicture(100, 80), {300, 200});
    view_->EnableOutline(true);
    MoveTo({150, 100});
    // If the outline were not shown here, finding it hidden later would prove nothing.
    ASSERT_TRUE(view_->IsOutlineShown());
    listener_.reports.clear();
    // The window is 300 wide, so x = 400 lies outside it and no picture pixel can be under the
    // pointer.
    QTest::mouseMove(view_.get(), {400, 100});
    EXPECT_EQ(listener_.reports, (std::vector<Report>{kNoPointer}));
    EXPECT_FALSE(view_->IsOutlineShown());
    EXPECT_NE(view_->viewport()->cursor().shape(), Qt::BlankCursor);
}

TEST_F(InputTest, OutlinePressesAreReportedOnAndOffThePicture) {
    Open(MakePicture(100, 80), {501, 400});
    view_->EnableOutline(true);
    listener_.reports.clear();
    // With margins (200, 160) this is pixel (50, 40). The press carries the left button; the
    // release one column further on reports pixel (51, 40) and gives the mouse back.
    Press({250, 200});
    EXPECT_EQ(
        listener_.Of(Report::ToolDown),
        (std::vector<Report>{PointerReport(Report::ToolDown, Point{50, 40}, Qt::LeftButton)}));
    EXPECT_TRUE(Captured());
    Release({251, 200});
    EXPECT_EQ(listener_.Of(Report::ToolUp),
              (std::vector<Report>{PointerReport(Report::ToolUp, Point{51, 40})}));
    EXPECT_FALSE(Captured());

    // On the background margin: no point, and the mouse is still captured.
    listener_.reports.clear();
    Press({50, 50});
    EXPECT_EQ(listener_.Of(Report::ToolDown),
              (std::vector<Report>{PointerReport(Report::ToolDown, std::nullopt, Qt::LeftButton)}));
    EXPECT_TRUE(Captured());
    Release({50, 50});
    EXPECT_EQ(listener_.Of(Report::ToolUp),
              (std::vector<Report>{PointerReport(Report::ToolUp, std::nullopt)}));
    EXPECT_FALSE(Captured());
}

TEST_F(InputTest, HandDraggingScrollsAPictureLargerThanTheWindow) {
    Open(MakePicture(400, 300), {200, 100});
    view_->SetHandMode(true);
    MoveTo({100, 50});
    EXPECT_EQ(view_->GetHandState(), CxView::HandState::Hover);
    // Qt gives this shape to a cursor made from a picture, which tells the hand from the plain
    // arrow.
    EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::BitmapCursor);
    Press({100, 50});
    EXPECT_EQ(view_->GetHandState(), CxView::HandState::Dragging);
    EXPECT_TRUE(Captured());
    MoveTo({70, 40});
    // The picture follows the pointer: 30 left and 10 up from the press scrolls by (30, 10). The
    // next point is 40 left and 5 up from the press, hence (40, 5), so a drag can also take back
    // part of its way.
    EXPECT_EQ(view_->GetScrollPosition(), (Point{30, 10}));
    MoveTo({60, 45});
    EXPECT_EQ(view_->GetScrollPosition(), (Point{40, 5}));
    Release({60, 45});
    EXPECT_EQ(view_->GetHandState(), CxView::HandState::Hover);
    EXPECT_FALSE(Captured());
}

TEST_F(InputTest, NoDragWhenThePictureFits) {
    Open(MakePicture(100, 80), {300, 200});
    view_->SetHandMode(true);
    Press({150, 100});
    // A picture that fits has nowhere to scroll, so the press starts no drag and does not capture
    // the mouse.
    EXPECT_EQ(view_->GetHandState(), CxView::HandState::Idle);
    EXPECT_FALSE(Captured());
    MoveTo({120, 90});
    EXPECT_EQ(view_->GetScrollPosition(), (Point{0, 0}));
    Release({120, 90});
}

TEST_F(InputTest, APressJustAfterActivationIsIgnoredInHandMode) {
    // Activation just before a whole second begins.
    const Time activation = Time{} + 12s + 998ms;
    // Up to and including 10 ms after activation a hand mode press is dropped; from 11 ms on it
    // counts. 5 ms after 12.998 s is 13.003 s, so the elapsed time must be right across the change
    // of second. 1005 ms after it is 14.003 s, which must not pass for 5 ms because the
    // milliseconds look alike. In outline mode even the early press is handled.
    const struct {
        std::chrono::milliseconds after;
        bool outline, handled;
    } cases[] = {
        {5ms, false, false},   {10ms, false, false}, {11ms, false, true},
        {1005ms, false, true}, {5ms, true, true},
    };
    for (const auto& c : cases) {
        Open(MakePicture(400, 300), {200, 100});
        Time now = activation;
        // The view reads this variable as its clock, so the test sets the time exactly and never
        // has to wait.
        view_->SetClock([&now] { return now; });
        if (c.outline) {
            view_->EnableOutline(true);
        } else {
            view_->SetHandMode(true);
        }
        MoveTo({100, 50});
        // The time of this call is what the press is measured from, so `now` may move on only
        // after it.
        view_->OnActivateView(true, view_.get(), view_.get());
        now = activation + c.after;
        listener_.reports.clear();
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, {100, 50});
        if (c.outline) {
            EXPECT_EQ(listener_.Of(Report::ToolDown).size(), 1u);
        } else {
            EXPECT_EQ(view_->GetHandState() == CxView::HandState::Dragging, c.handled)
                << c.after.count();
        }
        EXPECT_EQ(Captured(), c.handled) << c.after.count();
        Release({100, 50});
    }
}

TEST_F(InputTest, ActivationByAnotherViewReportsTheZoom) {
    Open(MakePicture(400, 300), {200, 100});
    view_->SetZoom(2.0);
    listener_.reports.clear();
    // The last argument decides: when the view takes over from itself nothing is sent, but with
    // null in its place the zoom goes out again, unchanged as it is.
    view_->OnActivateView(true, view_.get(), view_.get());
    EXPECT_TRUE(listener_.reports.empty());
    view_->OnActivateView(true, view_.get(), nullptr);
    EXPECT_EQ(listener_.reports, (std::vector<Report>{ZoomReport(2.0)}));
}

TEST_F(InputTest, OutlineSizeKeepsToOddSizesInItsRange) {
    Open(MakePicture(100, 80), {300, 200});
    EXPECT_EQ(view_->GetOutlineSize(), 25);
    view_->SetOutlineSize(24);
    EXPECT_EQ(view_->GetOutlineSize(), 25);
    view_->SetOutlineSize(23);
    EXPECT_EQ(view_->GetOutlineSize(), 23);
    // A size out of range is refused, not brought to the nearest allowed one: 23 stays.
    view_->SetOutlineSize(53);
    EXPECT_EQ(view_->GetOutlineSize(), 23);
    view_->SetOutlineSizeRange(11, 101);
    EXPECT_EQ(view_->GetOutlineSize(), 23);
    // A new range does move a size that falls outside it: 23 rises to the lower end, 25. The wider
    // range before it left 23 alone.
    view_->SetOutlineSizeRange(25, 51);
    EXPECT_EQ(view_->GetOutlineSize(), 25);
    // The lock holds against both ways of changing the size, setting it and growing it.
    view_->LockOutlineSize(true);
    view_->SetOutlineSize(27);
    view_->GrowOutline();
    EXPECT_EQ(view_->GetOutlineSize(), 25);
}

TEST_F(InputTest, WheelResizesTheOutlineInOutlineMode) {
    Open(MakePicture(400, 300), {200, 100});
    view_->EnableOutline(true);
    view_->SetOutlineSizeRange(5, 51);
    view_->SetOutlineSize(49);
    const QPoint at{100, 50};
    MoveTo(at);
    Wheel(view_->viewport(), at, 120);
    EXPECT_EQ(view_->GetOutlineSize(), 51);
    // At the upper end of the range a larger turn changes nothing.
    Wheel(view_->viewport(), at, 360);
    EXPECT_EQ(view_->GetOutlineSize(), 51);
    Wheel(view_->viewport(), at, -120);
    EXPECT_EQ(view_->GetOutlineSize(), 49);
    view_->LockOutlineSize(true);
    Wheel(view_->viewport(), at, -120);
    EXPECT_EQ(view_->GetOutlineSize(), 49);
    // The wheel belongs to the outline in this mode: the picture has not scrolled, not even while
    // the size was at its limit or locked.
    EXPECT_EQ(view_->GetScrollPosition(), (Point{0, 0}));
}

TEST_F(InputTest, WheelAndKeysScrollOneLineStep) {
    // Line step: min(400 / 10, 200 / 5) = 40 across, min(300 / 10, 100 / 5) = 20 down.
    Open(MakePicture(400, 300), {200, 100});
    const QPoint at{100, 50};
    MoveTo(at);
    Wheel(view_->viewport(), at, -120);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{0, 20}));
    // Ctrl turns the wheel sideways. The delta is four notches, yet the picture moves by one line
    // step, from 0 to 40, and the row stays at 20.
    Wheel(view_->viewport(), at, -480, Qt::ControlModifier);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{40, 20}));
    Wheel(view_->viewport(), at, 120);
    EXPECT_EQ(view_->GetScrollPosition(), (Point{40, 0}));

    // The rows build on each other, each starting where the one before left the picture. The
    // digits scroll only as keypad keys: the last row sends a plain 6 and the position stays.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Point scroll;
    } keys[] = {
        {Qt::Key_Right, {}, {80, 0}},         {Qt::Key_6, Qt::KeypadModifier, {120, 0}},
        {Qt::Key_Down, {}, {120, 20}},        {Qt::Key_2, Qt::KeypadModifier, {120, 40}},
        {Qt::Key_Left, {}, {80, 40}},         {Qt::Key_4, Qt::KeypadModifier, {40, 40}},
        {Qt::Key_Up, {}, {40, 20}},           {Qt::Key_8, Qt::KeypadModifier, {40, 0}},
        {Qt::Key_6, Qt::NoModifier, {40, 0}},
    };
    for (const auto& k : keys) {
        QTest::keyClick(view_.get(), k.key, k.modifiers);
        EXPECT_EQ(view_->GetScrollPosition(), k.scroll) << k.key;
    }
    QTest::keyClick(view_.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(view_->GetZoom(), 2.0);
    QTest::keyClick(view_.get(), Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(view_.get(), Qt::Key_Minus, Qt::KeypadModifier);
    // From 2.0 the first minus goes back to 1.0 and the second to 0.75.
    EXPECT_EQ(view_->GetZoom(), 0.75);
}

TEST_F(InputTest, TheCursorIsHiddenExactlyWhileTheOutlineShows) {
    Open(MakePicture(100, 80), {300, 200});
    MoveTo({150, 100});
    // The pointer already rests on the picture, so the outline must appear without another move.
    view_->EnableOutline(true);
    EXPECT_TRUE(view_->IsOutlineShown());
    EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::BlankCursor);
    // The margins are (100, 60), so this point is off the picture and the ordinary cursor must
    // return.
    MoveTo({20, 20});
    EXPECT_FALSE(view_->IsOutlineShown());
    EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::ArrowCursor);
    MoveTo({160, 110});
    EXPECT_TRUE(view_->IsOutlineShown());
    EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::BlankCursor);
    // The Hand tool takes over: the outline goes and the cursor comes back.
    view_->SetHandMode(true);
    EXPECT_FALSE(view_->IsOutlineEnabled());
    EXPECT_FALSE(view_->IsOutlineShown());
    EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(InputTest, TheOutlineSitsOnPixelCentresWhenZoomedIn) {
    Open(MakePicture(100, 100), {200, 200}, Alignment::TopLeft);
    view_->SetZoom(4.0);
    view_->ScrollTo(0, 0);
    Repaint();
    view_->SetOutlineSize(7);
    view_->EnableOutline(true);
    // Image pixel (12, 13): display block 48..51 x 52..55, centre (50, 54).
    MoveTo({49, 53});
    ASSERT_TRUE(view_->IsOutlineShown());
    // The two grabs differ only in the outline, so comparing them gives its bounds whatever the
    // picture shows.
    const QImage with = Grab();
    view_->EnableOutline(false);
    const QImage without = Grab();
    // Size 7 at zoom 4: D = 28, box 36..63 x 40..67, cross arm 2.
    EXPECT_EQ(ChangedBounds(with, without), QRect(QPoint(36, 40), QPoint(63, 67)));
    // An arm of 2 reaches from the centre (50, 54) up to row 52 and right to column 52; row 51 and
    // column 53 are the first pixels beyond it.
    EXPECT_NE(with.pixel(50, 52), without.pixel(50, 52));
    EXPECT_EQ(with.pixel(50, 51), without.pixel(50, 51));
    EXPECT_NE(with.pixel(52, 54), without.pixel(52, 54));
    EXPECT_EQ(with.pixel(53, 54), without.pixel(53, 54));
}

TEST_F(InputTest, ZoomingUpdatesTheHandAndThePointerAtOnce) {
    Open(MakePicture(400, 300), {200, 100});
    view_->SetHandMode(true);
    MoveTo({100, 50});
    ASSERT_EQ(view_->GetHandState(), CxView::HandState::Hover);
    // Keeps the buttons and modifiers of the last real move, which the report sent by the zoom
    // change must repeat.
    const Report moved = listener_.reports.back();
    listener_.reports.clear();
    view_->SetZoom(0.25); // 100 x 75: fits, centred at (50, 12)
    EXPECT_EQ(view_->GetHandState(), CxView::HandState::Idle);
    EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::ArrowCursor);
    // The pointer's picture point follows without a move, with the buttons and modifiers of
    // the last event; then the zoom.
    EXPECT_EQ(listener_.reports,
              (std::vector<Report>{
                  PointerReport(Report::Pointer, Point{200, 152}, moved.buttons, moved.modifiers),
                  ZoomReport(0.25)}));
}

} // namespace
