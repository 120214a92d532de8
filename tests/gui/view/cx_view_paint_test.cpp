/*
 * Compares what the view paints, pixel by pixel, with values worked out here from the picture's
 * pattern, the zoom, the scroll position and the margins. It covers enlarged, reduced, palette and
 * profiled pictures, the pixel grid, the outline and the areas that get repainted. Most tests open
 * a picture, set the zoom, repaint and then grab the view as an image. Where a change must be
 * followed, the view as kept up to date is compared with one freshly attached, or the regions
 * recorded in `painted` are checked.
 */
#include "tests/gui/view/view_test_support.h"

#include "gui/view/picture_image.h"

#include <QPainter>

#include <fstream>
#include <iterator>

namespace {

using PaintTest = ViewTest;

// What the client pixel must show: the picture pixel under it, found from the zoom, scroll
// and margins alone, or the background.
QRgb Expected(QPoint client, double zoom, Point scroll, QPoint margin, QSize display,
              QRgb background) {
    // The way from client to display is to add the scroll and take off the margin. With margin 200
    // and no scroll, client column 199 gives -1, which is background, and 200 gives column 0.
    const int dx = client.x() + scroll.x - margin.x();
    const int dy = client.y() + scroll.y - margin.y();
    if (dx < 0 || dy < 0 || dx >= display.width() || dy >= display.height()) {
        return background;
    }
    // Neither value is negative here, so the cast rounds down and a whole block maps to one pixel:
    // at zoom 3 columns 30, 31 and 32 all give 10.
    return ToQRgb(PatternColour(static_cast<int>(dx / zoom), static_cast<int>(dy / zoom)));
}

// Compares the whole grab and goes on after a mismatch. The first five are printed with their
// colours and the rest only counted, so a fully wrong picture does not flood the log.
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
    // Neither 31 nor 44 is a multiple of 3, so the window's left and top edges cut through blocks,
    // where a slip in the block offset would show.
    view_->ScrollTo(31, 44);
    Repaint();
    ExpectEveryPixel(Grab(), 3.0, {31, 44}, {0, 0}, {300, 300}, Background().rgb());
}

// At zoom 0.5 each display pixel is the mean of its 2 x 2 picture pixels, rounded.
TEST_F(PaintTest, ZoomedOutPixelsAreTheMeansOfTheirPictureArea) {
    Open(MakePicture(200, 100), {300, 200});
    view_->SetZoom(0.5);
    Repaint();
    // 100 x 50 centred in 300 x 200.
    const QImage shown = Grab();
    const QRgb background = Background().rgb();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // The margins are (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75.
            const int dx = x - 100, dy = y - 75;
            QRgb want = background;
            if (dx >= 0 && dy >= 0 && dx < 100 && dy < 50) {
                const auto mean = [&](auto channel) {
                    // Starting at 2, half the divisor, makes the division by 4 round to the
                    // nearest: a sum of 7 becomes 9 / 4 = 2, where 7 / 4 would give 1.
                    int sum = 2;
                    for (const Point p :
                         {Point{2 * dx, 2 * dy}, Point{2 * dx + 1, 2 * dy},
                          Point{2 * dx, 2 * dy + 1}, Point{2 * dx + 1, 2 * dy + 1}}) {
                        sum += channel(PatternColour(p.x, p.y));
                    }
                    return sum / 4;
                };
                want =
                    qRgb(mean([](Rgba c) { return c.red; }), mean([](Rgba c) { return c.green; }),
                         mean([](Rgba c) { return c.blue; }));
            }
            ASSERT_EQ(shown.pixel(x, y), want) << x << ", " << y;
        }
    }
}

// A one-pixel wire across a white picture shows in every display column at every zoom below 1,
// darker the larger the zoom: no row of the picture is dropped.
TEST_F(PaintTest, AThinWireStaysALineBelowActualSize) {
    CxImage picture = MakePicture(600, 300, Rgba{255, 255, 255});
    for (int x = 0; x < 600; ++x) {
        // The wire moves down one row every five columns and ends at row 100 + 599 / 5 = 219, well
        // inside the picture. The slope makes it meet the edges of the display rows at many
        // different places.
        picture.SetColourAt({x, 100 + x / 5}, Rgba{0, 0, 0});
    }
    Open(std::move(picture), {600, 300}, Alignment::TopLeft);
    for (const double zoom : {0.75, 0.33, 0.15, 0.05}) {
        view_->SetZoom(zoom);
        Repaint();
        const QImage shown = Grab();
        for (int x = 0; x < static_cast<int>(600 * zoom); ++x) {
            // The picture is black and white, so one channel is enough to tell how dark a pixel
            // is.
            int darkest = 255;
            for (int y = 0; y < static_cast<int>(300 * zoom); ++y) {
                darkest = std::min(darkest, qGreen(shown.pixel(x, y)));
            }
            // The wire's darkness in a display column, 255 zoom, lies in one display row or is
            // shared by two (where it climbs across their edge), rounding aside.
            ASSERT_LE(darkest, 255 - 255 * zoom / 3) << "zoom " << zoom << ", column " << x;
        }
    }
}

// After each change the document reports, the view shows what a view opened on the changed
// picture shows: its reduction below zoom 1, and for a picture with a profile its pixels in
// the screen's colours, are kept current, at the picture's edges too.
TEST_F(PaintTest, TheReductionAndTheScreensColoursFollowEveryChangeOfThePicture) {
    // One square in the middle and one in each of two opposite corners. The odd edges of the first
    // cut through reduced pixels, and the last ends exactly at the picture's far edges.
    const Rect squares[] = {{40, 30, 91, 81}, {0, 0, 5, 5}, {170, 80, 200, 100}};
    std::ifstream file("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", std::ios::binary);
    auto adobe = std::make_shared<PictureMetadata>();
    adobe->icc.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    Open(MakePicture(200, 100), {300, 200});
    for (const bool profiled : {false, true})
        for (const double zoom : {0.75, 0.33, 0.15, 1.0, 3.0}) {
            // Starts again from the plain pattern, since the round before left its squares in the
            // picture.
            document_.Picture() = MakePicture(200, 100);
            document_.Picture().SetMetadata(profiled ? adobe : nullptr);
            view_->AttachImage(&document_.Picture());
            // Makes sure that the round runs with the colour conversion it is meant to test; an
            // empty or unread profile would stop here.
            ASSERT_EQ(view_->ConvertsColours(), profiled);
            view_->SetZoom(zoom);
            Repaint();
            for (const Rect& square : squares) {
                for (int y = square.top; y < square.bottom; ++y) {
                    for (int x = square.left; x < square.right; ++x) {
                        document_.Picture().SetColourAt({x, y}, Rgba{250, 250, 0});
                    }
                }
                // Reported once the square is fully written, so that the view refreshes its copies
                // from the final pixels.
                document_.PictureChanged(square);
            }
            QApplication::processEvents();
            Repaint();
            const QImage kept = Grab();
            // Attaching builds the view's copies anew from the changed picture. It also resets
            // zoom and scroll, so the zoom is set again the same way as before and both grabs show
            // the same part.
            view_->AttachImage(&document_.Picture());
            view_->SetZoom(zoom);
            Repaint();
            EXPECT_EQ(kept, Grab()) << "zoom " << zoom << (profiled ? ", profiled" : "");
        }
}

// Lines between picture pixels from zoom 8 on, over the picture as shown: each block's first
// column and row differ from the picture's colour, the rest of the block shows it.
TEST_F(PaintTest, ThePixelGridShowsFromZoomEightWhenOn) {
    const Rgba colour{200, 180, 160};
    // At zoom 4, the smallest tested, 60 x 40 fills the 240 x 160 window exactly, so no background
    // enters the comparison. With a single colour, a pixel that differs can only be a grid line.
    Open(MakePicture(60, 40, colour), {240, 160}, Alignment::TopLeft);
    const struct {
        double zoom;
        bool on;
        bool lines;
    } cases[] = {
        {4, true, false}, {6, true, false}, {8, true, true}, {10, true, true}, {8, false, false}};
    for (const auto& c : cases) {
        view_->ShowPixelGrid(c.on);
        view_->SetZoom(c.zoom);
        // Setting the zoom keeps the middle of the window in place; back at the origin, blocks
        // begin at multiples of the zoom, which the edge test below relies on.
        view_->ScrollTo(0, 0);
        Repaint();
        const QImage shown = Grab();
        const int k = static_cast<int>(c.zoom);
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 240; ++x) {
                // At zoom 8 the lines stand at 0, 8, 16 and so on in both directions. At 4 and 6,
                // or with the grid off, no pixel may differ.
                const bool edge = x % k == 0 || y % k == 0;
                ASSERT_EQ(shown.pixel(x, y) != ToQRgb(colour), c.lines && edge)
                    << "zoom " << c.zoom << " at " << x << ", " << y;
            }
        }
    }
    // The picture is not touched.
    EXPECT_EQ(document_.Picture().ColourAt({0, 0}), colour);
}

// Little CMS's floating-point transform takes Adobe RGB (200, 60, 40) to sRGB
// (231.50, 57.42, 33.96).
TEST_F(PaintTest, AProfiledPictureIsShownInTheScreensColoursAndReportedInItsOwn) {
    CxImage picture = MakePicture(40, 30, Rgba{200, 60, 40});
    std::ifstream file("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", std::ios::binary);
    auto metadata = std::make_shared<PictureMetadata>();
    metadata->icc.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_FALSE(metadata->icc.empty()) << "Debian's icc-profiles-free is missing";
    picture.SetMetadata(metadata);
    Open(std::move(picture), {120, 90}, Alignment::TopLeft);
    EXPECT_TRUE(view_->ConvertsColours());
    for (const double zoom : {0.5, 0.15, 1.0, 3.0}) {
        view_->SetZoom(zoom);
        Repaint();
        // The picture has one colour, so a single pixel is enough, and (1, 1) is still on it at
        // zoom 0.15, where 40 x 30 shrinks to about 6 x 4.
        const QRgb shown = Grab().pixel(1, 1);
        // The tolerance of 1 lets either neighbouring whole value pass, 231 or 232 for 231.5, so
        // the rounding of the conversion does not matter.
        EXPECT_NEAR(qRed(shown), 231.5, 1) << zoom;
        EXPECT_NEAR(qGreen(shown), 57.42, 1) << zoom;
        EXPECT_NEAR(qBlue(shown), 33.96, 1) << zoom;
    }
    // The text gives the picture's own numbers, not the converted ones on the screen.
    EXPECT_EQ(view_->PixelText({3, 4}), "RGB:(200, 60, 40)");

    // Without its profile the same pixels are shown as they are.
    document_.Picture().SetMetadata(nullptr);
    view_->AttachImage(&document_.Picture());
    Repaint();
    EXPECT_FALSE(view_->ConvertsColours());
    EXPECT_EQ(Grab().pixel(1, 1), qRgb(200, 60, 40));
}

TEST_F(PaintTest, PalettePicturesShowTheirColours) {
    CxImage picture;
    ASSERT_TRUE(picture.Create(4, 2, 8));
    picture.SetPaletteColor(1, {200, 10, 20, 255});
    // The last value, the alpha, is 0 here, and the colour must still be shown in full.
    picture.SetPaletteColor(2, {5, 250, 60, 0});
    // Rows are stored from the bottom up, so in a picture two rows high row 1 is the top one.
    picture.RowPointer(1)[0] = 1; // top row
    picture.RowPointer(0)[3] = 2; // bottom row
    Open(std::move(picture), {4, 2});
    const QImage shown = Grab();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 10, 20));
    EXPECT_EQ(shown.pixel(3, 1), qRgb(5, 250, 60));
    // A pixel that was never set keeps index 0, whose palette entry shows as black.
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
    // A colour found neither in the background nor in the picture's place beforehand marks what
    // the drawing leaves alone.
    canvas.fill(untouched);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        view_->OnDraw(painter, QRegion(10, 10, 50, 50));
    }
    // The bands are background; the picture was not drawn.
    EXPECT_EQ(canvas.pixel(10, 10), Background().rgb());
    // This point is outside the region asked for but in the band above the picture: the margins
    // are filled as whole bands.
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
    // The image begins at the picture's last stored row, its top one, in the picture's own memory,
    // so no pixels are copied. The picture must therefore outlive the image. constBits is used
    // because bits could make a copy of its own and the addresses would differ.
    EXPECT_EQ(wrapped.constBits(), picture.RowPointer(picture.Height() - 1));
    EXPECT_EQ(wrapped.pixel(4, 0), ToQRgb(PatternColour(4, 0)));
    // An empty picture gives a null image.
    EXPECT_TRUE(WrapPicture(CxImage()).isNull());
}

TEST_F(PaintTest, OutlineSizesFollowTheZoom) {
    // Size times zoom gives the box: 25 at zoom 1 has half 12, and 51 at zoom 2 is 102 with half
    // 51. At zoom 0.1 the product is only 2.5, yet the half stays at 2 and the cross has no arms.
    // At zoom 2 the pointer's pixel covers client columns 150 and 151, and the centre falls on
    // 151.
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
        // Flips the top bit of each colour channel, so the outline stands out on any colour: (40,
        // 90, 200) becomes (168, 218, 72).
        const QRgb xored = plain ^ 0x808080;
        if (c.arm > 0) {
            EXPECT_EQ(with.pixel(x, y - c.arm), xored);
            EXPECT_EQ(with.pixel(x, y + c.arm), xored);
            EXPECT_EQ(with.pixel(x - c.arm, y), xored);
            EXPECT_EQ(with.pixel(x + c.arm, y), xored);
            // One pixel past the arm's end the picture shows unchanged.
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
    // Establishes that both ways of taking the view's image agree before the outline comes in, as
    // the later comparisons depend on it.
    ASSERT_EQ(clean, Grab());
    view_->EnableOutline(true);
    for (QPoint p : {QPoint(100, 50), QPoint(110, 55), QPoint(90, 40)}) {
        MoveTo(p);
        OnScreen();
    }
    // Scrolls with the outline still showing, so that a piece of it carried along with the picture
    // would be found below.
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
    // Forgets the paints of the set-up, so that the count below covers the reported change alone.
    view_->painted.clear();
    document_.PictureChanged({10, 10, 11, 11});
    QApplication::processEvents();
    ASSERT_EQ(view_->painted.size(), 1u);
    // Pixel (10, 10) at zoom 4 is the block from 40 to 43 in both directions, and nothing around
    // it may be painted.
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
    // The union of the three changes. At zoom 1 with the picture at the top left, picture and
    // client coordinates are the same.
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
            // Gives the view the chance to paint after each change, so outside outline mode three
            // changes make three paints.
            QApplication::processEvents();
        }
        // Waits until the gathered repaints are handed over, for a second at most; the events
        // processed next carry out the painting.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view_->HasWaitingRepaints(); }, 1000));
        QApplication::processEvents();
        EXPECT_EQ(paintedTogether(), all) << outline;
        if (outline) {
            // Fewer than three rather than exactly one, because a frame may end between two of the
            // changes.
            EXPECT_LT(view_->painted.size(), 3u);
        } else {
            EXPECT_EQ(view_->painted.size(), 3u);
        }
    }
}

} // namespace
