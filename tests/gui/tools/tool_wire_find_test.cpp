#include "tests/gui/tools/tools_test_support.h"

#include "document/retouch_document.h"
#include "retouch/wire_finder.h"
#include "tools/found_wires.h"
#include "tools/wire_tool.h"

#include <QCheckBox>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr Rgba kCable{235, 235, 235, 255};
constexpr int kCableX = 120;

// A dark wire 2 pixels wide sagging across a plain sky, its centre at y(x), and a light cable
// 1 pixel wide straight down at x = 120: the two wires the search finds.
double SagAt(double x) {
    return 20 + 0.2 * x + 0.004 * x * (200 - x);
}

CxImage TwoWiresPicture() {
    CxImage picture = Filled(200, 140, kSky);
    for (int y = 0; y < 140; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (std::abs(y - SagAt(x)) <= 1.0) {
                Put(picture, x, y, kWire);
            } else if (x == kCableX) {
                Put(picture, x, y, kCable);
            }
        }
    }
    return picture;
}

class FindWiresTest : public ToolsTest {
protected:
    // The number the view shows for the dark wire and for the cable.
    struct Numbers {
        int dark = 0;
        int cable = 0;
    };
    Numbers FindBoth() {
        Key(Qt::Key_F);
        const auto& marks = View().FoundWireMarks();
        EXPECT_EQ(marks.size(), 2u);
        Numbers numbers;
        for (const FoundWireMark& mark : marks) {
            const bool cable = std::abs(mark.points.front().x() - kCableX) < 2 &&
                               std::abs(mark.points.back().x() - kCableX) < 2;
            (cable ? numbers.cable : numbers.dark) = mark.number;
        }
        EXPECT_NE(numbers.dark, 0);
        EXPECT_NE(numbers.cable, 0);
        return numbers;
    }
    // What the window shows now, traces of earlier paints included.
    QImage OnScreen() {
        SettleRepaints();
        const QRect viewport(Viewport()->mapTo(&frame_, QPoint(0, 0)), Viewport()->size());
        return frame_.screen()
            ->grabWindow(frame_.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(viewport);
    }
    // The client pixel over the middle of picture pixel (x, y).
    QPoint MiddleOf(double x, double y) {
        const ViewGeometry& geometry = View().Geometry();
        const double zoom = geometry.Zoom();
        const Point origin = geometry.DisplayToClient({0, 0});
        return QPoint(static_cast<int>(origin.x + (x + 0.5) * zoom),
                      static_cast<int>(origin.y + (y + 0.5) * zoom));
    }
    // Whether the screen shows `colour` within a pixel of the client point; true off the
    // viewport, where nothing can be seen.
    static bool ShowsNear(const QImage& screen, QPoint client, QColor colour) {
        if (!screen.rect().adjusted(1, 1, -1, -1).contains(client)) {
            return true;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (screen.pixelColor(client + QPoint(dx, dy)) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
    void PointerAway() { MoveToClient({-40, -40}); }
    // The picture as the search and the removal make it without any window, with the same
    // jitter: the wire of the picture nearest `point` removed, or all of them.
    static CxImage RemovedWithoutWindow(const CxImage& picture, std::optional<CoursePoint> point,
                                        bool refined, std::uint32_t seed) {
        RetouchDocument document;
        document.OpenPicture(picture);
        WireTool tool(document);
        tool.SetRefined(refined);
        tool.SeedJitter(seed);
        FoundWires found;
        found.Take(FindWires(document.Picture()).wires);
        std::vector<FoundWire> wires;
        if (point) {
            wires.push_back(found.Drop(found.WireNear(*point, 3).value()));
        } else {
            for (const auto& entry : found.Entries()) {
                wires.push_back(entry.wire);
            }
        }
        RemoveFoundWires(tool, wires);
        return document.Picture();
    }
};

// Each wire shows as a line over the picture, along its course, at every zoom; the picture's
// pixels stay as they were, and Esc leaves the screen as it was before.
TEST_F(FindWiresTest, TheWiresShowOverThePictureAtAnyZoomAndEscLeavesNoTrace) {
    for (const double zoom : {1.0, 2.0, 0.5}) {
        Open(TwoWiresPicture());
        const CxImage original = Picture();
        View().SetZoom(zoom);
        PointerAway();
        const QImage before = OnScreen();

        FindBoth();
        const QImage shown = OnScreen();
        const Point origin = View().Geometry().DisplayToClient({0, 0});
        for (const FoundWireMark& mark : View().FoundWireMarks()) {
            const QRect label =
                FoundWireLabelRect(mark, QPointF(origin.x, origin.y), zoom) & shown.rect();
            EXPECT_NE(shown.copy(label), before.copy(label)) << zoom << ": " << mark.number;
        }
        const QColor line = FoundWireColour(false);
        for (int x = 10; x < 200; x += 20) {
            if (std::abs(x - kCableX) > 10) {
                EXPECT_TRUE(ShowsNear(shown, MiddleOf(x, SagAt(x)), line)) << zoom << ": " << x;
            }
        }
        for (int y = 5; y < 140; y += 20) {
            if (std::abs(y - SagAt(kCableX)) > 10) {
                EXPECT_TRUE(ShowsNear(shown, MiddleOf(kCableX, y), line)) << zoom << ": " << y;
            }
        }
        EXPECT_TRUE(SamePixels(Picture(), original));
        EXPECT_TRUE(
            frame_.statusBar()->currentMessage().startsWith(QStringLiteral("Wires found: 2.")));

        Key(Qt::Key_Escape);
        EXPECT_FALSE(View().AreFoundWiresShown());
        EXPECT_EQ(OnScreen(), before) << zoom;
        QTest::keyClick(&View(), Qt::Key_F, Qt::ShiftModifier);
        EXPECT_EQ(document_.History().StepCount(), 0);
    }
}

// The pointer within a few screen pixels of a wire lights it up; a click there removes that
// wire as the search and the removal do without a window, in the mode the page chose, as one
// step that Undo takes back; the other stays shown until the Undo.
TEST_F(FindWiresTest, AClickOnAWireRemovesItAlongItsCourseAsOneStep) {
    for (const bool refined : {false, true}) {
        Open(TwoWiresPicture());
        const CxImage original = Picture();
        WirePage().RefinedBox().setChecked(refined);
        WirePage().SeedJitter(7);
        const Numbers numbers = FindBoth();

        const int x = 50;
        const int y = static_cast<int>(std::lround(SagAt(x)));
        MoveTo(x, y + 3);
        EXPECT_EQ(View().HighlightedFoundWire(), numbers.dark);
        const QImage lit = OnScreen();
        EXPECT_TRUE(ShowsNear(lit, MiddleOf(x + 20, SagAt(x + 20)), FoundWireColour(true)));
        MoveTo(x, y + 12);
        EXPECT_EQ(View().HighlightedFoundWire(), std::nullopt);

        // A drag after the press does nothing more.
        Press(x, y + 1);
        MoveTo(x + 5, y + 30);
        Release();
        EXPECT_EQ(document_.History().StepCount(), 1) << refined;
        EXPECT_TRUE(SamePixels(
            Picture(), RemovedWithoutWindow(original, CoursePoint{50, SagAt(50)}, refined, 7)))
            << refined;
        ASSERT_EQ(View().FoundWireMarks().size(), 1u);
        EXPECT_EQ(View().FoundWireMarks()[0].number, numbers.cable);

        Trigger(ID_EDIT_UNDO);
        EXPECT_TRUE(SamePixels(Picture(), original));
        EXPECT_FALSE(View().AreFoundWiresShown());
        EXPECT_FALSE(WirePage().AreFoundWiresShown());
    }
}

// Shift+F removes every wire shown as one step; a click away from the wires does what the
// Wire tool always does, and another picture takes the wires away.
TEST_F(FindWiresTest, ShiftFRemovesAllAsOneStepAndAClickElsewhereIsAStroke) {
    Open(TwoWiresPicture());
    const CxImage original = Picture();
    WirePage().SeedJitter(3);
    FindBoth();
    EXPECT_TRUE(Enabled(ID_EDIT_REMOVE_ALL_FOUND));
    QTest::keyClick(&View(), Qt::Key_F, Qt::ShiftModifier);
    EXPECT_EQ(document_.History().StepCount(), 1);
    EXPECT_TRUE(SamePixels(Picture(), RemovedWithoutWindow(original, std::nullopt, false, 3)));
    EXPECT_FALSE(View().AreFoundWiresShown());
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(SamePixels(Picture(), original));

    FindBoth();
    Stroke({{20, 110}});
    // The wires were found on the picture before the stroke.
    EXPECT_FALSE(View().AreFoundWiresShown());
    EXPECT_EQ(document_.History().StepCount(), 1);
    EXPECT_EQ(document_.History().Info(0).positions, 1);
    const int radius = View().GetOutlineSize() / 2;
    for (const QPoint& p : ChangedPixels(original, Picture())) {
        const QPoint d = p - QPoint(20, 110);
        EXPECT_LE(d.x() * d.x() + d.y() * d.y(), radius * radius) << p.x() << "," << p.y();
    }

    FindBoth();
    Open(TwoWiresPicture());
    EXPECT_FALSE(View().AreFoundWiresShown());
    EXPECT_FALSE(WirePage().AreFoundWiresShown());
}

// A search that takes a while shows its progress (here at once, not after half a second, so
// that the test does not hang on the machine's speed); Cancel there stops it, and nothing is
// shown or changed.
TEST_F(FindWiresTest, CancelInTheProgressDialogStopsTheSearch) {
    CxImage picture = Filled(2000, 1500, kSky);
    for (int x = 0; x < 2000; ++x) {
        Put(picture, x, 500 + x / 8, kWire);
    }
    Open(std::move(picture));
    WirePage().SetProgressDelay(0);
    const CxImage original = Picture();
    bool cancelled = false;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [this, &cancelled] {
        for (QProgressDialog* dialog : frame_.findChildren<QProgressDialog*>()) {
            if (dialog->isVisible() && !cancelled) {
                cancelled = true;
                dialog->cancel();
            }
        }
    });
    canceller.start(20);
    Key(Qt::Key_F);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(View().AreFoundWiresShown());
    EXPECT_TRUE(SamePixels(Picture(), original));
}

} // namespace
