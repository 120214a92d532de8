#include "tests/gui/view/view_test_support.h"

#include "gui/view/picture_image.h"

#include <QPainter>

namespace {

using PaintTest = ViewTest;

// What the client pixel must show: the picture pixel under it, found from the zoom, scroll
// and margins alone, or the background.
QRgb Expected(QPoint client, double zoom, Point scroll, QPoint margin, QSize display,
              QRgb background) {
    const int dx = client.x() + scroll.x - margin.x();
    const int dy = client.y() + scroll.y - margin.y();
    if (dx < 0 || dy < 0 || dx >= display.width() || dy >= display.height()) {
        return background;
    }
    return ToQRgb(PatternColour(static_cast<int>(dx / zoom), static_cast<int>(dy / zoom)));
}

void ExpectEveryPixel(const QImage& shown, double zoom, Point scroll, QPoint margin, QSize display,
                      QRgb background) {
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb want = Expected({x, y}, zoom, scroll, margin, display, background);
            if (shown.pixel(x, y) != want && ++wrong <= 5) {
                ADD_FAILURE() << "client (" << x << ", " << y << "): " << std::hex
                              << shown.pixel(x, y) << " instead of " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PaintTest, ASmallerPictureIsCentredOnTheBackground) {
    Open(MakePicture(100, 80), {501, 400});
    ExpectEveryPixel(Grab(), 1.0, {0, 0}, {200, 160}, {100, 80}, Background().rgb());
}

TEST_F(PaintTest, ZoomedInPixelsAreWholeBlocks) {
    Open(MakePicture(100, 100), {200, 150});
    view_->SetZoom(3.0);
    view_->ScrollTo(31, 44);
    Repaint();
    ExpectEveryPixel(Grab(), 3.0, {31, 44}, {0, 0}, {300, 300}, Background().rgb());
}

TEST_F(PaintTest, ZoomedOutPicturesDropPixels) {
    Open(MakePicture(200, 100), {300, 200});
    view_->SetZoom(0.5);
    Repaint();
    // 100 x 50 centred in 300 x 200.
    ExpectEveryPixel(Grab(), 0.5, {0, 0}, {100, 75}, {100, 50}, Background().rgb());
}

TEST_F(PaintTest, PalettePicturesShowTheirColours) {
    CxImage picture;
    ASSERT_TRUE(picture.Create(4, 2, 8));
    picture.SetPaletteColor(1, {200, 10, 20, 255});
    picture.SetPaletteColor(2, {5, 250, 60, 0});
    picture.RowPointer(1)[0] = 1; // top row
    picture.RowPointer(0)[3] = 2; // bottom row
    Open(std::move(picture), {4, 2});
    const QImage shown = Grab();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 10, 20));
    EXPECT_EQ(shown.pixel(3, 1), qRgb(5, 250, 60));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(0, 0, 0));
}

TEST_F(PaintTest, WithoutAPictureAllIsBackground) {
    Open(MakePicture(10, 10), {50, 40});
    view_->AttachImage(nullptr);
    const QImage shown = Grab();
    EXPECT_EQ(shown.pixel(0, 0), Background().rgb());
    EXPECT_EQ(shown.pixel(49, 39), Background().rgb());
}

TEST_F(PaintTest, AnInvalidAreaInTheMarginPaintsOnlyBackground) {
    Open(MakePicture(100, 80), {501, 400});
    QImage canvas(501, 400, QImage::Format_RGB32);
    const QRgb untouched = qRgb(255, 0, 255);
    canvas.fill(untouched);
    {
        QPainter painter(&canvas);
        view_->OnDraw(painter, QRegion(10, 10, 50, 50));
    }
    // The bands are background; the picture was not drawn.
    EXPECT_EQ(canvas.pixel(10, 10), Background().rgb());
    EXPECT_EQ(canvas.pixel(250, 100), Background().rgb());
    for (int y = 160; y < 240; ++y) {
        for (int x = 200; x < 300; ++x) {
            ASSERT_EQ(canvas.pixel(x, y), untouched) << x << ", " << y;
        }
    }
}

TEST_F(PaintTest, PictureIsDrawnFromItsOwnRows) {
    CxImage picture = MakePicture(30, 20);
    const QImage wrapped = WrapPicture(picture);
    EXPECT_EQ(wrapped.constBits(), picture.RowPointer(picture.Height() - 1));
    EXPECT_EQ(wrapped.pixel(4, 0), ToQRgb(PatternColour(4, 0)));
    EXPECT_TRUE(WrapPicture(CxImage()).isNull());
}

TEST_F(PaintTest, OutlineSizesFollowTheZoom) {
    const struct {
        int size;
        double zoom;
        int half, arm, centre;
    } cases[] = {{25, 1.0, 12, 2, 150}, {25, 0.1, 2, 0, 150}, {51, 2.0, 51, 10, 151}};
    for (const auto& c : cases) {
        Open(MakePicture(1000, 1000, Rgba{40, 90, 200, 255}), {300, 300});
        view_->SetZoom(c.zoom);
        view_->SetOutlineSize(c.size);
        Repaint();
        view_->EnableOutline(true);
        // At zoom 2 the outline moves to the centre of the pixel under the pointer.
        MoveTo({150, 150});
        const QPoint centre{c.centre, c.centre};
        ASSERT_TRUE(view_->IsOutlineShown());
        const QImage with = Grab();
        view_->EnableOutline(false);
        const QImage without = Grab();
        const int h = c.half;
        const int x = centre.x();
        const int y = centre.y();
        EXPECT_EQ(ChangedBounds(with, without),
                  QRect(QPoint(x - h, y - h), QPoint(x + h - 1, y + h - 1)))
            << c.size << " at " << c.zoom;
        const QRgb plain = without.pixel(centre);
        const QRgb xored = plain ^ 0x808080;
        if (c.arm > 0) {
            EXPECT_EQ(with.pixel(x, y - c.arm), xored);
            EXPECT_EQ(with.pixel(x, y + c.arm), xored);
            EXPECT_EQ(with.pixel(x - c.arm, y), xored);
            EXPECT_EQ(with.pixel(x + c.arm, y), xored);
            EXPECT_EQ(with.pixel(x, y - c.arm - 1), plain);
            EXPECT_EQ(with.pixel(x + c.arm + 1, y), plain);
        } else {
            EXPECT_EQ(with.pixel(x, y - 1), plain);
        }
    }
}

TEST_F(PaintTest, TheOutlineLeavesNoTraceWhenItMovesOrThePictureScrolls) {
    Open(MakePicture(400, 300), {200, 100});
    const QImage clean = OnScreen();
    ASSERT_EQ(clean, Grab());
    view_->EnableOutline(true);
    for (QPoint p : {QPoint(100, 50), QPoint(110, 55), QPoint(90, 40)}) {
        MoveTo(p);
        OnScreen();
    }
    view_->ScrollTo(30, 20);
    OnScreen();
    view_->EnableOutline(false);
    EXPECT_EQ(OnScreen(), Grab());
    view_->ScrollTo(0, 0);
    EXPECT_EQ(OnScreen(), clean);
}

TEST_F(PaintTest, AChangedPixelRepaintsItsBlockOnly) {
    Open(MakePicture(100, 100), {200, 200}, Alignment::TopLeft);
    view_->SetZoom(4.0);
    view_->ScrollTo(0, 0);
    Repaint();
    view_->painted.clear();
    document_.PictureChanged({10, 10, 11, 11});
    QApplication::processEvents();
    ASSERT_EQ(view_->painted.size(), 1u);
    EXPECT_EQ(view_->painted[0], QRegion(40, 40, 4, 4));

    view_->painted.clear();
    document_.UpdateAllViews(nullptr, kHintRepaintAll);
    QApplication::processEvents();
    ASSERT_EQ(view_->painted.size(), 1u);
    EXPECT_EQ(view_->painted[0], QRegion(0, 0, 200, 200));
}

// A tool changes the picture at every pointer move: in outline mode the repaints of one screen
// frame go out together, elsewhere each at once.
TEST_F(PaintTest, InOutlineModeTheRepaintsOfAFrameGoOutTogether) {
    Open(MakePicture(100, 100), {200, 200}, Alignment::TopLeft);
    MoveTo({150, 150}); // beside the picture: no outline
    const Rect changes[] = {{10, 10, 20, 20}, {30, 10, 40, 20}, {50, 10, 60, 20}};
    QRegion all;
    for (const Rect& r : changes) {
        all += QRect(r.left, r.top, r.Width(), r.Height());
    }
    const auto paintedTogether = [&] {
        QRegion painted;
        for (const QRegion& r : view_->painted) {
            painted += r;
        }
        return painted;
    };
    for (const bool outline : {false, true}) {
        view_->EnableOutline(outline);
        Repaint();
        view_->painted.clear();
        for (const Rect& r : changes) {
            document_.PictureChanged(r);
            QApplication::processEvents();
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view_->HasWaitingRepaints(); }, 1000));
        QApplication::processEvents();
        EXPECT_EQ(paintedTogether(), all) << outline;
        if (outline) {
            EXPECT_LT(view_->painted.size(), 3u);
        } else {
            EXPECT_EQ(view_->painted.size(), 3u);
        }
    }
}

} // namespace
