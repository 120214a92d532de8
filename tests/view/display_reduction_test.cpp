#include "view/display_reduction.h"

#include "core/image.h"
#include "tests/view/adobe_rgb_colours.h"
#include "view/picture_pyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A smooth picture of two gradients with a one-pixel dark wire across it at row `wire`.
CxImage Picture(int width, int height, int wire) {
    CxImage picture;
    picture.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(v)); };
            const Rgba sky{level(120 + 100.0 * x / width), level(150 + 80.0 * y / height), 230};
            picture.SetColourAt({x, y}, y == wire ? Rgba{20, 20, 20} : sky);
        }
    }
    return picture;
}

// The mean of the picture's area under display pixel (x, y) in one channel, worked out in
// floating point over the covered part of every picture pixel.
double AreaMean(const CxImage& picture, double zoom, int dx, int dy, int channel) {
    const double x0 = dx / zoom, x1 = std::min((dx + 1) / zoom, double(picture.Width()));
    const double y0 = dy / zoom, y1 = std::min((dy + 1) / zoom, double(picture.Height()));
    double sum = 0;
    for (int y = static_cast<int>(y0); y < std::ceil(y1); ++y) {
        for (int x = static_cast<int>(x0); x < std::ceil(x1); ++x) {
            const double cover = (std::min(x1, x + 1.0) - std::max(x0, double(x))) *
                                 (std::min(y1, y + 1.0) - std::max(y0, double(y)));
            const Rgba c = picture.ColourAt({x, y});
            sum += cover * (channel == 0 ? c.red : channel == 1 ? c.green : c.blue);
        }
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

int Channel(std::uint32_t pixel, int channel) {
    return static_cast<int>((pixel >> (16 - 8 * channel)) & 0xff);
}

std::vector<std::uint32_t> Reduce(const PicturePyramid& pyramid, double zoom, Rect display) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(display.Width() * display.Height()));
    ReduceToDisplay(pyramid, pyramid.Picture(), zoom, display, out.data(), display.Width());
    return out;
}

constexpr double kZooms[] = {0.9, 0.75, 0.5, 0.37, 0.27, 0.25, 0.13, 0.07, 0.05};

} // namespace

TEST(DisplayReduction, LevelsArePicturePixelsNoLargerThanADisplayPixel) {
    const struct {
        double zoom;
        int level;
    } cases[] = {{0.99, 0}, {0.51, 0},  {0.5, 1},  {0.27, 1},   {0.25, 2},
                 {0.13, 2}, {0.125, 3}, {0.07, 3}, {0.0625, 4}, {0.05, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReductionLevel(c.zoom), c.level) << c.zoom;
    }
}

// Every display pixel is the mean of its picture area: within a few levels over the smooth
// gradients. Next to the wire a pyramid pixel that a display pixel's edge cuts through shares
// the wire's darkness between both display rows, which costs a little more there.
TEST(DisplayReduction, EachDisplayPixelIsTheMeanOfItsPictureArea) {
    const CxImage picture = Picture(203, 151, 77);
    PicturePyramid pyramid;
    pyramid.Build(picture);
    for (double zoom : kZooms) {
        const Rect display{0, 0, static_cast<int>(203 * zoom), static_cast<int>(151 * zoom)};
        const std::vector<std::uint32_t> out = Reduce(pyramid, zoom, display);
        double worst = 0;
        double worstByWire = 0;
        for (int y = 0; y < display.bottom; ++y) {
            // Display rows within a pyramid pixel (up to 2 display rows) of the wire's.
            const bool byWire = std::abs(y - (77 + 0.5) * zoom) < 2.5;
            for (int x = 0; x < display.right; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const double expected = AreaMean(picture, zoom, x, y, c);
                    const double error =
                        std::abs(Channel(out[y * display.right + x], c) - expected);
                    (byWire ? worstByWire : worst) = std::max(byWire ? worstByWire : worst, error);
                }
            }
        }
        EXPECT_LE(worst, 2.0) << "zoom " << zoom;
        EXPECT_LE(worstByWire, 12.0) << "zoom " << zoom;
    }
}

// A one-pixel wire keeps its whole weight in every display column: nothing of it is dropped
// between sampled rows, whatever the zoom.
TEST(DisplayReduction, AThinWireKeepsItsWeightInEveryColumn) {
    const int width = 640, height = 480;
    CxImage picture;
    picture.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetColourAt({x, y}, y == 211 + x / 7 ? Rgba{0, 0, 0} : Rgba{255, 255, 255});
        }
    }
    PicturePyramid pyramid;
    pyramid.Build(picture);
    for (double zoom : kZooms) {
        const Rect display{0, 0, static_cast<int>(width * zoom), static_cast<int>(height * zoom)};
        const std::vector<std::uint32_t> out = Reduce(pyramid, zoom, display);
        // A display column covers 1 / zoom picture columns, each with one dark pixel, and a
        // display pixel is the mean of 1 / zoom^2 picture pixels: the darkness down a display
        // column adds up to 255 zoom.
        for (int x = 1; x + 1 < display.right; ++x) {
            double darkness = 0;
            for (int y = 0; y < display.bottom; ++y) {
                darkness += 255 - Channel(out[y * display.right + x], 1);
            }
            EXPECT_NEAR(darkness, 255 * zoom, 3) << "zoom " << zoom << " column " << x;
        }
    }
}

// A part of the display comes out as the same part of the whole display: repaints of pieces
// join without seams.
TEST(DisplayReduction, PiecesMatchTheWhole) {
    const CxImage picture = Picture(203, 151, 77);
    PicturePyramid pyramid;
    pyramid.Build(picture);
    for (double zoom : kZooms) {
        const Rect whole{0, 0, static_cast<int>(203 * zoom), static_cast<int>(151 * zoom)};
        const Rect piece{whole.right / 3, whole.bottom / 4, whole.right * 2 / 3 + 1, whole.bottom};
        const std::vector<std::uint32_t> all = Reduce(pyramid, zoom, whole);
        const std::vector<std::uint32_t> part = Reduce(pyramid, zoom, piece);
        for (int y = piece.top; y < piece.bottom; ++y) {
            for (int x = piece.left; x < piece.right; ++x) {
                ASSERT_EQ(part[(y - piece.top) * piece.Width() + x - piece.left],
                          all[y * whole.right + x])
                    << "zoom " << zoom << " at " << x << ", " << y;
            }
        }
    }
}

// After a change to a square of the picture, updating the pyramid there gives every level
// exactly as building it anew, at the picture's edges too, in the screen's colours as well.
TEST(PicturePyramid, UpdateOfAChangedSquareEqualsARebuild) {
    const auto adobe = AdobeRgbColours();
    ASSERT_NE(adobe, nullptr);
    const Rect squares[] = {{40, 30, 91, 81}, {0, 0, 3, 3}, {180, 140, 203, 151}, {77, 5, 78, 6}};
    const DisplayColours* const palettes[] = {nullptr, adobe.get()};
    for (const DisplayColours* colours : palettes)
        for (const Rect& square : squares) {
            CxImage picture = Picture(203, 151, 77);
            PicturePyramid updated;
            updated.Build(picture, colours);
            for (int y = square.top; y < square.bottom; ++y) {
                for (int x = square.left; x < square.right; ++x) {
                    picture.SetColourAt({x, y}, Rgba{static_cast<std::uint8_t>(x * 5),
                                                     static_cast<std::uint8_t>(y * 3), 9});
                }
            }
            updated.Update(square);
            PicturePyramid rebuilt;
            rebuilt.Build(picture, colours);
            for (int level = 1; level <= PicturePyramid::kLevels; ++level) {
                EXPECT_EQ(updated.Level(level).pixels, rebuilt.Level(level).pixels)
                    << "level " << level << " after square at " << square.left << ", "
                    << square.top;
            }
        }
}

// In the screen's colours the first level is its plain means converted.
TEST(PicturePyramid, TheFirstLevelInTheScreensColoursIsThePlainOneConverted) {
    const auto adobe = AdobeRgbColours();
    ASSERT_NE(adobe, nullptr);
    const CxImage picture = Picture(61, 40, 5);
    PicturePyramid plain, converted;
    plain.Build(picture);
    converted.Build(picture, adobe.get());
    std::vector<std::uint32_t> expected = plain.Level(1).pixels;
    adobe->Apply(expected.data(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(converted.Level(1).pixels, expected);
    EXPECT_NE(converted.Level(2).pixels, plain.Level(2).pixels);
}

TEST(PicturePyramid, PalettePicturesAreReducedInTheirColours) {
    CxImage picture;
    picture.Create(4, 2, 8);
    picture.SetPaletteColor(1, Rgba{200, 100, 0});
    for (int x = 0; x < 4; ++x) {
        picture.SetColourAt({x, 0}, Rgba{200, 100, 0});
    }
    PicturePyramid pyramid;
    pyramid.Build(picture);
    // Each level-1 pixel: two of the colour, two black.
    EXPECT_EQ(pyramid.Level(1).width, 2);
    EXPECT_EQ(pyramid.Level(1).pixels[0], 0xff643200u);
}
