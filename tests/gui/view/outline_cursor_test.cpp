/*
 * Checks the outline cursor by drawing it into plain in-memory images and comparing pixels. The
 * fixture sets up the geometry and shows the outline before each test, so a test starts from a
 * visible outline and then draws, resizes, locks or hides it.
 */
#include "gui/view/outline_cursor.h"

#include "view/view_geometry.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A viewport of 300 x 200 over a picture at zoom 2, the outline shown at client (150, 100).
class OutlineCursorTest : public testing::Test {
protected:
    OutlineCursorTest() {
        viewport_.resize(300, 200);
        geometry_.SetClientSize(300, 200);
        geometry_.AttachImage(400, 300);
        geometry_.SetZoomFactor(2.0);
        outline_.ShowAt(QPoint(150, 100));
    }
    // The outline drawn on a gray canvas.
    QImage Drawn() const {
        QImage canvas(300, 200, QImage::Format_RGB32);
        canvas.fill(QColor(90, 120, 60));
        QPainter painter(&canvas);
        outline_.Draw(painter);
        return canvas;
    }

    QWidget viewport_;
    ViewGeometry geometry_;
    // Declared last because it is given geometry_ and a callback that uses viewport_; both are
    // built before it and destroyed after it.
    OutlineCursor outline_{geometry_, [this](const QRect& rect) { viewport_.update(rect); }};
};

TEST_F(OutlineCursorTest, DrawingItTwiceRestoresThePixels) {
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(QColor(90, 120, 60));
    // QImage shares its pixels until one side is written to, so painting on canvas leaves this
    // copy as it was.
    const QImage before = canvas;
    {
        QPainter painter(&canvas);
        outline_.Draw(painter);
        EXPECT_NE(canvas, before);
        outline_.Draw(painter);
    }
    EXPECT_EQ(canvas, before);
}

TEST_F(OutlineCursorTest, ItsCircleIsTheToolSizeAtTheZoomAndItsSizeStaysOddInItsRange) {
    // Size 25 at zoom 2: 50 across, centred on (150, 100), a cross from 21 pixels up.
    const QImage drawn = Drawn();
    // Must match the fill in Drawn(), or untouched pixels would count as drawn.
    const QRgb plain = qRgb(90, 120, 60);
    EXPECT_NE(drawn.pixel(125, 100), plain);
    EXPECT_EQ(drawn.pixel(124, 100), plain);
    EXPECT_NE(drawn.pixel(152, 100), plain); // an arm of the cross
    outline_.SetRange(11, 101);
    // The last request, 31, is odd and within 11 to 101, so it is kept unchanged.
    for (const int asked : {24, 9, 103, 31}) {
        outline_.SetSize(asked);
    }
    EXPECT_EQ(outline_.Size(), 31);
    outline_.Lock(true);
    outline_.Grow();
    EXPECT_EQ(outline_.Size(), 31);
    outline_.Lock(false);
    // Narrowing the range pulls the current 31 down to 29 without a call to SetSize.
    outline_.SetRange(11, 29);
    EXPECT_EQ(outline_.Size(), 29);
}

TEST_F(OutlineCursorTest, AHiddenOutlineDrawsNothing) {
    outline_.Hide();
    EXPECT_FALSE(outline_.IsShown());
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(QColor(90, 120, 60));
    EXPECT_EQ(Drawn(), canvas);
}

} // namespace
