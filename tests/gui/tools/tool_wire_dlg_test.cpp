#include "tests/gui/tools/tools_test_support.h"

#include "gui/tools/inplace_slider_wnd.h"
#include "retouch/wire_course.h"

#include <QCheckBox>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

class WireTest : public ToolsTest {
protected:
    // Ctrl's key goes down and up over the view, as a user holds it.
    void CtrlDown() { QTest::keyPress(Viewport(), Qt::Key_Control); }
    void CtrlUp() { QTest::keyRelease(Viewport(), Qt::Key_Control); }
    // The pointer moves with Ctrl held: the move's event carries it. (The platform's own
    // event for the move carries no modifiers, and it drops a second one to the same place.)
    void CtrlMoveTo(int x, int y) {
        MoveTo(x, y);
        const QPoint client = ClientOf(x, y);
        QMouseEvent move(QEvent::MouseMove, client, Viewport()->mapToGlobal(client), Qt::NoButton,
                         Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(Viewport(), &move);
    }
};

TEST_F(WireTest, ADragIsUndoneByOneUndo) {
    Open(WirePicture(120, 120, 60));
    const CxImage original = Picture();
    ASSERT_EQ(options_.tool, ToolKind::Wire);
    Stroke({{60, 30}, {60, 45}, {61, 60}, {60, 75}});
    ASSERT_EQ(document_.History().StepCount(), 1);
    EXPECT_EQ(document_.History().Info(0).positions, 4);
    EXPECT_EQ(document_.ModificationCount(), 1);
    for (int y : {30, 45, 60, 75}) {
        EXPECT_NE(At(Picture(), 60, y), kWire) << y;
    }
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(SamePixels(Picture(), original));
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
}

// Keys and commands can come while the button is held: the stroke so far becomes a step of
// its own, counted, before another tool takes over or anyone asks whether the picture differs
// from its file.
TEST_F(WireTest, AStrokeUnderWayEndsBeforeAToolChangeOrAClose) {
    Open(WirePicture(120, 120, 60));
    const CxImage original = Picture();
    Press(60, 30);
    MoveTo(60, 45);
    Key(Qt::Key_S);
    EXPECT_EQ(document_.ModificationCount(), 1);
    EXPECT_EQ(document_.History().StepCount(), 1);
    Release();
    EXPECT_EQ(document_.ModificationCount(), 1);
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(SamePixels(Picture(), original));

    Key(Qt::Key_W);
    Press(60, 30);
    MoveTo(60, 45);
    dialogs_.answers = {UserDialogs::Answer::Cancel};
    Trigger(ID_FILE_CLOSE);
    EXPECT_EQ(dialogs_.questions.size(), 1u);
    Release();
    EXPECT_EQ(document_.ModificationCount(), 1);
    EXPECT_TRUE(Picture().HasPixels());
}

// A press repairs the disc of the view's outline size around the point, counts one step that
// Undo takes back exactly, and repaints the patch's square only: a patch of side 2r + 1 with
// r = size / 2 + 10, where the outline is drawn too.
TEST_F(WireTest, APressRepairsTheOutlinesDiscAndRepaintsItsSquare) {
    const struct {
        int sliderPosition;
        int size;
        QPoint point;
        int wireX;
    } cases[] = {
        {12, 25, {60, 60}, 60}, {2, 5, {60, 60}, 60}, {12, 25, {0, 50}, 0}, // the first column
        {12, 25, {60, 0}, 60},                                              // the first row
        {2, 5, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        Open(WirePicture(120, 120, c.wireX));
        const CxImage original = Picture();
        // At size 5 a one-pixel wire on a plain sky is only jittered: the jitter must change
        // some pixel.
        WirePage().SeedJitter(1);
        WirePage().Slider().setValue(c.sliderPosition);
        ASSERT_EQ(View().GetOutlineSize(), c.size);
        MoveTo(c.point.x(), c.point.y());
        SettleRepaints();
        PaintRecorder paints(Viewport());
        const int countBefore = document_.ModificationCount();
        PressHere();
        Release();
        SettleRepaints();

        const std::vector<QPoint> changed = ChangedPixels(original, Picture());
        EXPECT_FALSE(changed.empty()) << c.size;
        const int radius = c.size / 2;
        for (const QPoint& p : changed) {
            const QPoint d = p - c.point;
            EXPECT_LE(d.x() * d.x() + d.y() * d.y(), radius * radius)
                << "size " << c.size << " at " << p.x() << "," << p.y();
        }
        if (c.size == 25) {
            EXPECT_NE(At(Picture(), c.point.x(), c.point.y()), kWire);
        }
        EXPECT_EQ(document_.ModificationCount(), countBefore + 1) << c.size;
        EXPECT_TRUE(Enabled(ID_EDIT_UNDO)) << c.size;

        const int r = radius + 10;
        const QRect square(ClientOf(c.point.x() - r, c.point.y() - r),
                           ClientOf(c.point.x() + r, c.point.y() + r));
        EXPECT_TRUE(paints.painted.contains(ClientOf(c.point.x(), c.point.y()))) << c.size;
        EXPECT_TRUE(square.contains(paints.painted.boundingRect()))
            << c.size << ": " << paints.painted.boundingRect().x() << ","
            << paints.painted.boundingRect().y() << " " << paints.painted.boundingRect().width()
            << "x" << paints.painted.boundingRect().height();

        Trigger(ID_EDIT_UNDO);
        EXPECT_TRUE(SamePixels(Picture(), original)) << c.size;
    }
}

TEST_F(WireTest, PressesOffThePictureAddNoStep) {
    Open(WirePicture(40, 30, 20));
    const CxImage original = Picture();
    // The window's margin around the small picture.
    PressClient({5, 5});
    MoveTo(20, 15);
    MoveTo(20, 20);
    Release();
    EXPECT_EQ(document_.ModificationCount(), 0);
    EXPECT_EQ(document_.History().RecordCount(), 0);
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(SamePixels(Picture(), original));

    // Once the picture has been pressed, a drag that begins beside it works on it as soon as
    // it gets there.
    Stroke({{20, 5}});
    PressClient({5, 5});
    MoveTo(20, 15);
    MoveTo(20, 25);
    Release();
    EXPECT_EQ(document_.ModificationCount(), 2);
    EXPECT_EQ(document_.History().StepCount(), 2);
    for (int y : {5, 15, 25}) {
        EXPECT_NE(At(Picture(), 20, y), kWire) << y;
    }
}

TEST_F(WireTest, TheWheelSizesTheToolOnlyWhileAPictureShows) {
    const auto expectSize = [this](int position, int size, const char* when) {
        EXPECT_EQ(WirePage().Slider().value(), position) << when;
        EXPECT_EQ(WirePage().SizeLabel().text(), SizeLabelText(size)) << when;
        EXPECT_EQ(WirePage().ToolSize(), size) << when;
    };
    Wheel(120);
    Wheel(&WirePage(), -120);
    expectSize(12, 25, "no picture");
    EXPECT_EQ(WirePage().SizeLabel().text(), QStringLiteral("Size: 25 px"));

    Open(WirePicture(40, 30, 20));
    Wheel(120);
    expectSize(13, 27, "up");
    EXPECT_EQ(View().GetOutlineSize(), 27);
    Wheel(-960); // one step, whatever the amount
    expectSize(12, 25, "down");
    EXPECT_EQ(View().GetOutlineSize(), 25);
    // Turned over the page (after the user touched its slider), as if over the view.
    Wheel(&WirePage(), 120);
    expectSize(13, 27, "over the page");
    EXPECT_EQ(View().GetOutlineSize(), 27);

    WirePage().Slider().setValue(25);
    expectSize(25, 51, "slider at the top");
    EXPECT_EQ(View().GetOutlineSize(), 51);
    Wheel(120);
    expectSize(25, 51, "beyond the top");
    EXPECT_EQ(View().GetOutlineSize(), 51);
}

// The view as shown, grabbed like a screenshot.
QImage Shown(QWidget* viewport) {
    return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The client pixels where two grabs differ.
std::vector<QPoint> DifferentPixels(const QImage& a, const QImage& b) {
    std::vector<QPoint> different;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                different.emplace_back(x, y);
            }
        }
    }
    return different;
}

// With the button up the view tints, over the picture and never in it, what a press would
// change: on a one-pixel wire over a plain sky, the wire and the column on each side of it
// within the outline's disc. D and the box switch it; it goes while the pointer is off the
// picture, while the button is down and after the stroke until the pointer moves.
TEST_F(WireTest, TheDetectionPreviewTintsTheWireUnderThePointer) {
    Open(WirePicture(120, 120, 60));
    const CxImage original = Picture();
    ASSERT_FALSE(WirePage().ShowDetectionBox().isChecked());
    MoveTo(61, 50);
    SettleRepaints();
    EXPECT_FALSE(View().IsPictureOverlayShown());
    const QImage plain = Shown(Viewport());

    PaintRecorder paints(Viewport());
    Key(Qt::Key_D);
    EXPECT_TRUE(WirePage().ShowDetectionBox().isChecked());
    EXPECT_TRUE(options_.showWireDetection);
    ASSERT_TRUE(View().IsPictureOverlayShown());
    SettleRepaints();
    const QRect disc(ClientOf(61 - 12, 50 - 12), ClientOf(61 + 12, 50 + 12));
    EXPECT_TRUE(disc.contains(paints.painted.boundingRect()));

    // The grab with the tint against one without, the outline in both.
    const auto expectTintedDisc = [this](const QImage& untinted, int radius) {
        std::vector<QPoint> expected;
        for (int y = 0; y < 120; ++y) {
            for (int x = 59; x <= 61; ++x) {
                if ((x - 61) * (x - 61) + (y - 50) * (y - 50) <= radius * radius) {
                    expected.push_back(ClientOf(x, y));
                }
            }
        }
        EXPECT_EQ(DifferentPixels(untinted, Shown(Viewport())), expected) << radius;
    };
    expectTintedDisc(plain, 12);
    const QImage tinted = Shown(Viewport());
    // Translucent magenta: red and blue up, green down, the wire still darker than the sky.
    const QColor wire = tinted.pixelColor(ClientOf(60, 42));
    const QColor sky = tinted.pixelColor(ClientOf(61, 42));
    EXPECT_GT(wire.red(), kWire.red);
    EXPECT_LT(wire.green(), kWire.green);
    EXPECT_GT(wire.blue(), kWire.blue);
    EXPECT_LT(wire.red(), sky.red());
    EXPECT_TRUE(SamePixels(Picture(), original));

    // A wheel turn: the tint takes the new size at once.
    Wheel(120);
    ASSERT_EQ(View().GetOutlineSize(), 27);
    WirePage().ShowDetectionBox().setChecked(false);
    const QImage plain27 = Shown(Viewport());
    WirePage().ShowDetectionBox().setChecked(true);
    expectTintedDisc(plain27, 13);
    Wheel(-120);
    SettleRepaints();

    // It follows the pointer, repainting the old and the new square only.
    PaintRecorder moved(Viewport());
    MoveTo(60, 80);
    SettleRepaints();
    const QRect both = disc.united(QRect(ClientOf(60 - 12, 80 - 12), ClientOf(60 + 12, 80 + 12)));
    EXPECT_TRUE(both.contains(moved.painted.boundingRect()));
    EXPECT_NE(Shown(Viewport()).pixel(ClientOf(60, 72)), plain.pixel(ClientOf(60, 72)));

    MoveToClient({2, 2}); // the window's margin beside the picture
    EXPECT_FALSE(View().IsPictureOverlayShown());
    MoveTo(60, 80);
    EXPECT_TRUE(View().IsPictureOverlayShown());
    PressHere();
    EXPECT_FALSE(View().IsPictureOverlayShown());
    MoveTo(60, 90);
    EXPECT_FALSE(View().IsPictureOverlayShown());
    Release();
    EXPECT_FALSE(View().IsPictureOverlayShown());
    MoveTo(60, 30);
    EXPECT_TRUE(View().IsPictureOverlayShown());

    Key(Qt::Key_D);
    EXPECT_FALSE(WirePage().ShowDetectionBox().isChecked());
    EXPECT_FALSE(options_.showWireDetection);
    EXPECT_FALSE(View().IsPictureOverlayShown());
    WirePage().ShowDetectionBox().setChecked(true);
    EXPECT_TRUE(View().IsPictureOverlayShown());
    Key(Qt::Key_H);
    EXPECT_FALSE(View().IsPictureOverlayShown());
    MoveTo(60, 40);
    EXPECT_FALSE(View().IsPictureOverlayShown());
}

// The same press, with the same jitter, in each mode.
TEST_F(WireTest, TheRefinedBoxSwitchesTheRemovalAndKeepsTheOption) {
    Open(WirePicture(120, 120, 60));
    const CxImage original = Picture();
    EXPECT_FALSE(WirePage().RefinedBox().isChecked());
    std::vector<CxImage> results;
    for (bool refined : {true, false}) {
        WirePage().RefinedBox().setChecked(refined);
        EXPECT_EQ(options_.wireRefined, refined);
        WirePage().SeedJitter(2);
        Stroke({{60, 60}});
        results.push_back(Picture());
        EXPECT_NE(At(Picture(), 60, 60), kWire) << refined;
        Trigger(ID_EDIT_UNDO);
        ASSERT_TRUE(SamePixels(Picture(), original));
    }
    EXPECT_FALSE(SamePixels(results[0], results[1]));
}

// Shift+press runs the stroke straight from the last position of the previous one, every
// pixel of the way, and Undo takes the segment back in one step.
TEST_F(WireTest, AShiftPressRemovesTheWireAlongAStraightLine) {
    Open(WirePicture(120, 120, 60));
    Stroke({{60, 20}});
    const CxImage afterClick = Picture();
    MoveTo(60, 100);
    PressHere(Qt::ShiftModifier);
    Release();
    ASSERT_EQ(document_.History().StepCount(), 2);
    EXPECT_EQ(StepName(document_.History().Info(1)), "Straight wire: 80 positions, 25 px");
    EXPECT_EQ(document_.ModificationCount(), 2);
    for (int y = 20; y <= 100; ++y) {
        EXPECT_NE(At(Picture(), 60, y), kWire) << y;
    }
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(SamePixels(Picture(), afterClick));

    // Without Shift a press is a press, wherever the previous one was.
    Press(60, 100);
    Release();
    ASSERT_EQ(document_.History().StepCount(), 2);
    EXPECT_EQ(StepName(document_.History().Info(1)), "Wire stroke: 1 position, 25 px");
}

// The tracer may move an end onto the wire a few pixels away.
constexpr double kEndReach = 5.0;

double Distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The colour nearer to `colour`: the course's colour for a found wire or the other's. The
// line's smoothed edge blends it with the picture.
bool NearerFoundColour(QColor colour) {
    const auto distance = [colour](QColor to) {
        return std::abs(colour.red() - to.red()) + std::abs(colour.green() - to.green()) +
               std::abs(colour.blue() - to.blue());
    };
    return distance(CMendoraView::CourseColour(true)) < distance(CMendoraView::CourseColour(false));
}

// While Ctrl is held over the picture after a click, the view shows the course from the
// clicked point to the pointer, in the colour that says whether the wire was found, and never
// in the picture. Ctrl's release, Esc (until Ctrl comes again), a press, another tool and
// another picture take it away.
TEST_F(WireTest, HoldingCtrlShowsTheCourseFromTheLastPointToThePointer) {
    Open(WirePicture(120, 120, 60));
    const auto expectCourseTo = [this](QPointF to, const char* when) {
        ASSERT_TRUE(View().IsCourseShown()) << when;
        const std::vector<QPointF>& course = View().CoursePoints();
        EXPECT_LE(Distance(course.front(), {60, 20}), kEndReach) << when;
        EXPECT_LE(Distance(course.back(), to), kEndReach) << when;
    };
    CtrlMoveTo(60, 100);
    EXPECT_FALSE(View().IsCourseShown()) << "no click yet";
    const CxImage beforeClick = Picture();
    Stroke({{60, 20}});
    const CxImage afterClick = Picture();
    MoveTo(60, 100);
    EXPECT_FALSE(View().IsCourseShown());

    CtrlDown();
    expectCourseTo({60, 100}, "Ctrl pressed");
    // Traced on the picture as it was before the click took the wire away around its point.
    const bool found = TraceWireCourse(beforeClick, {60, 20}, {60, 100}).found;
    EXPECT_TRUE(found);
    EXPECT_EQ(View().IsCourseFound(), found);
    SettleRepaints();
    const QPointF middle = View().CoursePoints()[View().CoursePoints().size() / 2];
    const QPoint nearest = ClientOf(static_cast<int>(std::lround(middle.x())),
                                    static_cast<int>(std::lround(middle.y())));
    const QColor shown = Shown(Viewport()).pixelColor(nearest);
    EXPECT_EQ(NearerFoundColour(shown), found);
    EXPECT_TRUE(SamePixels(Picture(), afterClick));

    CtrlMoveTo(70, 90);
    expectCourseTo({70, 90}, "moved");
    CtrlUp();
    EXPECT_FALSE(View().IsCourseShown());
    CtrlMoveTo(60, 90);
    expectCourseTo({60, 90}, "moved with Ctrl");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(View().IsCourseShown());
    CtrlMoveTo(60, 80);
    EXPECT_FALSE(View().IsCourseShown()) << "after Esc";
    CtrlDown();
    expectCourseTo({60, 80}, "Ctrl pressed again");

    Key(Qt::Key_H);
    EXPECT_FALSE(View().IsCourseShown());
    Key(Qt::Key_W);
    CtrlMoveTo(60, 80);
    expectCourseTo({60, 80}, "back to the Wire tool");
    document_.OpenPicture(WirePicture(120, 120, 60));
    document_.UpdateAllViews(nullptr, kHintNewPicture);
    EXPECT_FALSE(View().IsCourseShown());
    CtrlMoveTo(60, 80);
    EXPECT_FALSE(View().IsCourseShown()) << "no click on the new picture";
}

// Ctrl+press removes the wire along the course shown, every pixel of the way, as one step.
TEST_F(WireTest, ACtrlPressRemovesTheWireAlongTheCourseInOneStep) {
    Open(WirePicture(120, 120, 60));
    Stroke({{60, 20}});
    const CxImage afterClick = Picture();
    MoveTo(60, 100);
    CtrlDown();
    ASSERT_TRUE(View().IsCourseShown());
    const std::vector<QPointF> course = View().CoursePoints();
    PressHere(Qt::ControlModifier);
    EXPECT_FALSE(View().IsCourseShown());
    Release();
    CtrlUp();

    EXPECT_EQ(document_.History().StepCount(), 2);
    EXPECT_EQ(document_.ModificationCount(), 2);
    const std::vector<QPoint> changed = ChangedPixels(afterClick, Picture());
    EXPECT_FALSE(changed.empty());
    const double radius = View().GetOutlineSize() / 2 + 1; // and the rounding of the course
    for (const QPoint& p : changed) {
        const bool nearCourse = std::any_of(course.begin(), course.end(),
                                            [&](QPointF c) { return Distance(c, p) <= radius; });
        EXPECT_TRUE(nearCourse) << p.x() << "," << p.y();
    }
    int wireAlongCourse = 0;
    for (const QPointF& c : course) {
        const int x = static_cast<int>(std::lround(c.x()));
        const int y = static_cast<int>(std::lround(c.y()));
        if (At(afterClick, x, y) == kWire) {
            ++wireAlongCourse;
            EXPECT_NE(At(Picture(), x, y), kWire) << x << "," << y;
        }
    }
    EXPECT_GT(wireAlongCourse, 0);
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(SamePixels(Picture(), afterClick));
}

// On a picture not yet clicked there is no course: Ctrl shows nothing and Ctrl+press is the
// plain press, jitter and all.
TEST_F(WireTest, WithoutAPreviousPositionACtrlPressIsAPlainPress) {
    std::vector<CxImage> results;
    for (const bool ctrl : {true, false}) {
        Open(WirePicture(120, 120, 60));
        WirePage().SeedJitter(3);
        MoveTo(60, 60);
        if (ctrl) {
            CtrlDown();
            EXPECT_FALSE(View().IsCourseShown());
        }
        PressHere(ctrl ? Qt::ControlModifier : Qt::NoModifier);
        Release();
        if (ctrl) {
            CtrlUp();
        }
        EXPECT_EQ(document_.History().StepCount(), 1) << ctrl;
        EXPECT_NE(At(Picture(), 60, 60), kWire) << ctrl;
        results.push_back(Picture());
    }
    EXPECT_TRUE(SamePixels(results[0], results[1]));
}

} // namespace
