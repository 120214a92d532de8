/*
 * Checks the flat slider alone and on the Wire page. The first two tests use a bare slider: one
 * compares a grab of it pixel by pixel with a computed picture, the other sends it a wheel event.
 * The remaining tests open a picture and work the slider with the mouse, then follow the new
 * position to the page's label and the view's outline, which must agree.
 */
#include "tests/gui/tools/tools_test_support.h"

#include "gui/tools/inplace_slider_wnd.h"

#include <QImage>
#include <QVBoxLayout>

namespace {

// A flat slider: every pixel is the face colour but for the thumb's raised edge (light on top
// and left, dark on the right and bottom) and the channel's engraved line (a dark line over a
// light one) through the thumb's middle, a thumb's width in from either end.
TEST(InplaceSliderWnd, PaintsAnEngravedChannelAndARaisedThumbOnly) {
    QWidget page;
    auto* slider = new CInplaceSliderWnd(&page);
    slider->setRange(2, 25);
    slider->setValue(12);
    slider->setTickPosition(QSlider::TicksBelow); // asked for, never painted
    slider->setTickInterval(1);
    slider->setGeometry(0, 0, 160, 26);
    page.resize(160, 26);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const QImage shown = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette palette = slider->palette();
    const QRgb face = palette.color(QPalette::Button).rgb();
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    // With equal colours the checks below could not tell a raised edge from a sunken one.
    ASSERT_NE(light, dark);
    const QRect thumb = slider->ThumbRect().intersected(slider->rect());
    ASSERT_FALSE(thumb.isEmpty());
    // QRect's bottom() is the last row inside, hence the + 1: a thumb over rows 0 to 25 gives 13,
    // so the dark line is row 12 and the light one row 13.
    const int middle = (thumb.top() + thumb.bottom() + 1) / 2;
    const int channelLeft = thumb.width();
    const int channelRight = slider->width() - 1 - thumb.width();

    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            QRgb expected = face;
            if (thumb.contains(x, y)) {
                // Right and bottom are tested first, so the top right and bottom left corners are
                // dark.
                if (x == thumb.right() || y == thumb.bottom()) {
                    expected = dark;
                } else if (x == thumb.left() || y == thumb.top()) {
                    expected = light;
                }
            } else if (x >= channelLeft && x <= channelRight) {
                if (y == middle) {
                    expected = light;
                } else if (y == middle - 1) {
                    // The dark line's last pixel is light, which closes the groove at its right
                    // end.
                    expected = x == channelRight ? light : dark;
                }
            }
            ASSERT_EQ(shown.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(InplaceSliderWnd, WheelTurnsGoOnToThePage) {
    CInplaceSliderWnd slider;
    slider.setRange(0, 10);
    slider.setValue(5);
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &event);
    // Qt offers a wheel event to the parent widget only while it is left unaccepted. Position 5 is
    // mid-range, so a turn taken by the slider would show in its value.
    EXPECT_FALSE(event.isAccepted());
    EXPECT_EQ(slider.value(), 5);
}

class SliderOnPageTest : public ToolsTest {
protected:
    // Focus starts on the view, so the click test can see it move. focusWidget() needs an active
    // window.
    void SetUp() override {
        Open(WirePicture(40, 30, 20));
        frame_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
        View().setFocus();
        ASSERT_TRUE(View().hasFocus());
    }
    CInplaceSliderWnd& Slider() { return WirePage().Slider(); }
};

TEST_F(SliderOnPageTest, AClickLeavesTheFocusOnThePageAndSizesTheTool) {
    const QRect thumb = Slider().ThumbRect();
    QTest::mouseClick(&Slider(), Qt::LeftButton, {},
                      QPoint(Slider().width() - 3, thumb.center().y()));
    EXPECT_EQ(QApplication::focusWidget(), &WirePage());
    EXPECT_FALSE(Slider().hasFocus());
    EXPECT_GT(Slider().value(), 12);
    // Sizes are odd: position 12 is 25 px, 13 is 27. One wheel step is therefore 2 px.
    const int size = 2 * Slider().value() + 1;
    EXPECT_EQ(WirePage().SizeLabel().text(), SizeLabelText(size));
    EXPECT_EQ(View().GetOutlineSize(), size);

    // The page passes wheel turns on to the view.
    Wheel(&WirePage(), -120);
    EXPECT_EQ(View().GetOutlineSize(), size - 2);
    EXPECT_EQ(WirePage().ToolSize(), size - 2);
}

TEST_F(SliderOnPageTest, DraggingTheThumbSizesTheTool) {
    // Taken before the press, since the thumb's rectangle moves with the value.
    const QPoint start = Slider().ThumbRect().center();
    QTest::mousePress(&Slider(), Qt::LeftButton, {}, start);
    QTest::mouseMove(&Slider(), start + QPoint(30, 0));
    QTest::mouseRelease(&Slider(), Qt::LeftButton, {}, start + QPoint(30, 0));
    EXPECT_GT(Slider().value(), 12);
    const int size = 2 * Slider().value() + 1;
    EXPECT_EQ(WirePage().SizeLabel().text(), SizeLabelText(size));
    EXPECT_EQ(View().GetOutlineSize(), size);
    EXPECT_FALSE(Slider().hasFocus());
}

} // namespace
