#include "tests/gui/view/view_test_support.h"

#include "app/options.h"
#include "gui/view/mendora_view.h"
#include "tests/support/pictures.h"

#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr Rgba kPlain{40, 90, 200, 255};

// A course as a tracer gives it, points at most a pixel apart: level for 40 pixels, then
// sagging down to the right between pixel centres.
std::vector<QPointF> SaggingCourse() {
    std::vector<QPointF> course;
    for (int x = 20; x <= 60; ++x) {
        course.emplace_back(x, 30);
    }
    for (int i = 1; i <= 120; ++i) {
        const double t = i / 120.0;
        course.emplace_back(60 + 120.4 * t, 30 + 20.3 * t + 30 * t * (1 - t));
    }
    return course;
}

// Mendora's view of a plain picture, shown.
class CourseTest : public testing::Test {
protected:
    CourseTest() : options_("/home/someone/Documents") {
        document_.AddView(&view_);
        view_.resize(300, 200);
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
        document_.OpenPicture(MakePicture(200, 150, kPlain));
        view_.AttachImage(&document_.Picture());
        view_.viewport()->repaint();
    }

    // What the window shows once the repaints asked for are done.
    QImage OnScreen() {
        QApplication::processEvents();
        return view_.screen()
            ->grabWindow(view_.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(view_.viewport()->geometry());
    }
    // The viewport painted afresh.
    QImage Painted() {
        return view_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The client point over picture point `p` (a pixel's centre at integers), worked out from
    // the zoom, the scroll position and the margins.
    QPointF ClientOf(QPointF p) const {
        const ViewGeometry& geometry = view_.Geometry();
        const double zoom = geometry.Zoom();
        return {(p.x() + 0.5) * zoom - geometry.Scroll().x + geometry.Margins().x,
                (p.y() + 0.5) * zoom - geometry.Scroll().y + geometry.Margins().y};
    }
    // The client rectangle around the course: its line's smoothed edge and the whole zoomed
    // pixels that a repaint of picture pixels covers.
    QRect ClientBounds(const std::vector<QPointF>& course) const {
        const double reach = 3 + 2 * view_.GetZoom();
        QRectF bounds;
        for (const QPointF& p : course) {
            bounds |= QRectF(ClientOf(p), QSizeF(0, 0)).adjusted(-reach, -reach, reach, reach);
        }
        return bounds.toAlignedRect();
    }

    COptions options_;
    CxDoc document_;
    CMendoraView view_{options_};
};

// The distance from `p` to the polyline through `points`.
double DistanceToLine(QPointF p, const std::vector<QPointF>& points) {
    double nearest = INFINITY;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF ab = points[i] - a;
        const double t =
            std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        const QPointF foot = a + t * ab;
        nearest = std::min(nearest, std::hypot(p.x() - foot.x(), p.y() - foot.y()));
    }
    return nearest;
}

// Whether every pixel where the two grabs differ lies within `reach` of the polyline.
bool ChangesLieOnLine(const QImage& with, const QImage& without, const std::vector<QPointF>& line,
                      double reach) {
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y) &&
                DistanceToLine(QPointF(x + 0.5, y + 0.5), line) > reach) {
                ADD_FAILURE() << "changed at " << x << "," << y;
                return false;
            }
        }
    }
    return true;
}

// Whether the grabs differ next to `p`.
bool ChangedNear(const QImage& with, const QImage& without, QPointF p) {
    const QRect around =
        QRect(QPoint(static_cast<int>(p.x()) - 1, static_cast<int>(p.y()) - 1), QSize(3, 3))
            .intersected(with.rect());
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// The course is drawn a screen pixel wide over the picture as it is shown, at any zoom and
// scroll position: every pixel it changed lies on it, it passes every point, its show and
// hide repaint only around it, and the picture stays as it was.
TEST_F(CourseTest, TheCourseIsDrawnOverThePictureAtItsZoomAndScroll) {
    const struct {
        double zoom;
        QPoint scroll;
    } cases[] = {{1.0, {0, 0}}, {3.0, {40, 25}}, {0.5, {0, 0}}};
    const CxImage original = document_.Picture();
    const std::vector<QPointF> course = SaggingCourse();
    for (const auto& c : cases) {
        view_.SetZoom(c.zoom);
        view_.ScrollTo(c.scroll.x(), c.scroll.y());
        view_.viewport()->repaint();
        const QImage without = OnScreen();
        std::vector<QPointF> onClient;
        for (const QPointF& p : course) {
            onClient.push_back(ClientOf(p));
        }

        PaintRecorder shown(view_.viewport());
        view_.ShowCourse(course, true);
        const QImage with = OnScreen();
        EXPECT_TRUE(ClientBounds(course).contains(shown.painted.boundingRect())) << c.zoom;
        EXPECT_TRUE(with == Painted()) << "all of the course repainted at zoom " << c.zoom;
        EXPECT_TRUE(ChangesLieOnLine(with, without, onClient, 1.5)) << c.zoom;
        for (const QPointF& p : onClient) {
            if (with.rect().contains(p.toPoint())) {
                EXPECT_TRUE(ChangedNear(with, without, p))
                    << p.x() << "," << p.y() << " at zoom " << c.zoom;
            }
        }
        EXPECT_TRUE(SamePixels(document_.Picture(), original));

        PaintRecorder hidden(view_.viewport());
        view_.HideCourse();
        EXPECT_TRUE(OnScreen() == without) << "a trace left at zoom " << c.zoom;
        EXPECT_TRUE(ClientBounds(course).contains(hidden.painted.boundingRect())) << c.zoom;
    }
}

// Where the wire was found the line has one colour, where the course is only the straight
// line put in its place another.
TEST_F(CourseTest, TheCoursesColourSaysWhetherTheWireWasFound) {
    EXPECT_NE(CMendoraView::CourseColour(true), CMendoraView::CourseColour(false));
    for (const bool found : {true, false}) {
        view_.ShowCourse({{10, 20}, {100, 20}}, found);
        EXPECT_EQ(view_.IsCourseFound(), found);
        const QPointF centre = ClientOf({50, 20});
        const QPoint middle(static_cast<int>(centre.x()), static_cast<int>(centre.y()));
        EXPECT_EQ(QColor(OnScreen().pixel(middle)), CMendoraView::CourseColour(found)) << found;
    }
}

} // namespace
