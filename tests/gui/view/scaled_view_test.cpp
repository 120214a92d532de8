// The view on a denser screen: ctest runs this program once for each scale factor
// (QT_SCALE_FACTOR), and every expectation is in device pixels. What stays on the screen (the
// outline's traces) the end-to-end test at scale factors checks: the offscreen platform's
// screen grab does not follow the scale factor.
#include "tests/gui/view/view_test_support.h"

#include "gui/view/device_pixels.h"

#include <QScreen>
#include <QtMath>

#include <cmath>
#include <optional>

namespace {

using ScaledViewTest = ViewTest;

// Where picture pixel (0, 0) lies in `shown` at `zoom`, found by its colour and that of its
// right neighbour; (-1, -1) when nowhere.
QPoint FindPicture(const QImage& shown, int zoom) {
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x + zoom < shown.width(); ++x) {
            if (shown.pixel(x, y) == ToQRgb(PatternColour(0, 0)) &&
                shown.pixel(x + zoom, y) == ToQRgb(PatternColour(1, 0))) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

// Whether `shown` holds the picture at `zoom` (a whole number) from `at`: each picture pixel
// a block of zoom x zoom device pixels.
bool ShowsPattern(const QImage& shown, QPoint at, int width, int height, int zoom) {
    for (int y = 0; y < height * zoom; ++y) {
        for (int x = 0; x < width * zoom; ++x) {
            if (shown.pixel(at.x() + x, at.y() + y) != ToQRgb(PatternColour(x / zoom, y / zoom))) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(ScaledViewTest, EachZoomCountsInDevicePixels) {
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    Open(MakePicture(30, 20), {200, 150});
    ASSERT_DOUBLE_EQ(view_->viewport()->devicePixelRatio(), scale);
    for (const int zoom : {1, 2}) {
        view_->SetZoom(zoom);
        Repaint();
        EXPECT_EQ(listener_.Of(Report::Zoom).back(), ZoomReport(zoom));
        const QImage shown = Grab();
        EXPECT_EQ(shown.width(), qCeil(200 * scale));
        const QPoint at = FindPicture(shown, zoom);
        ASSERT_GE(at.x(), 0) << "zoom " << zoom;
        EXPECT_TRUE(ShowsPattern(shown, at, 30, 20, zoom)) << "zoom " << zoom;
        // Centred in the device pixels of the client area.
        EXPECT_EQ(at.x(), (shown.width() - 30 * zoom) / 2) << "zoom " << zoom;
    }

    // The pointer's picture pixel counts in device pixels too.
    view_->SetZoom(1);
    Repaint();
    const QPoint at = FindPicture(Grab(), 1);
    const QPoint pointer(100, 75);
    MoveTo(pointer);
    const QPoint pixel = ToDevicePixel(pointer, scale) - at;
    ASSERT_FALSE(listener_.Of(Report::Pointer).empty());
    const std::optional<Point> reported = listener_.Of(Report::Pointer).back().pixel;
    ASSERT_TRUE(reported);
    // At a fractional factor the platform rounds the window's place to whole device pixels,
    // so the logical pointer lands within one of where it is computed here.
    const int slack = scale == std::floor(scale) ? 0 : 1;
    EXPECT_NEAR(reported->x, pixel.x(), slack);
    EXPECT_NEAR(reported->y, pixel.y(), slack);
}

} // namespace
