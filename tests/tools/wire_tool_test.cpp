#include "tools/wire_tool.h"

#include "tests/support/pictures.h"
#include "tests/support/recording_document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

constexpr Rgba kSky{150, 170, 200, 255};
constexpr Rgba kWire{40, 35, 30, 255};

// A plain picture crossed by a vertical wire one pixel wide at column `wireX`.
CxImage WirePicture(int width, int height, int wireX) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(picture, x, y, x == wireX ? kWire : kSky);
    return picture;
}

TEST(WireTool, AStrokeOfThreePositionsIsUndoneByOneUndo) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(80, 60, 40));
    const CxImage original = document.Picture();
    WireTool tool(document);
    tool.OnToolButtonDown({40, 20}, 25);
    tool.OnToolMouseMove({40, 28}, 25, true);
    tool.OnToolMouseMove({41, 36}, 25, true);
    EXPECT_EQ(document.History().RecordCount(), 3);
    EXPECT_EQ(document.ModificationCount(), 0);
    tool.OnToolButtonUp();
    EXPECT_EQ(document.ModificationCount(), 1);
    EXPECT_EQ(document.History().StepCount(), 1);
    EXPECT_TRUE(SamePixels(document.StrokeBase(), document.Picture()));
    EXPECT_FALSE(SamePixels(document.Picture(), original));
    ASSERT_EQ(document.changes.size(), 3u);
    EXPECT_EQ(document.changes[2], (Rect{41 - 22, 36 - 22, 41 + 23, 36 + 23}));

    EXPECT_EQ(document.Undo(), (Rect{18, 0, 64, 59})); // the squares inside the picture
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    EXPECT_EQ(document.ModificationCount(), 0);
}

bool InDisc(int x, int y, int cx, int cy, int radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Checks that every pixel that differs between the pictures lies in the disc of `radius`
// around (cx, cy); returns how many differ.
int ChangesWithinDisc(const CxImage& now, const CxImage& before, int cx, int cy, int radius,
                      int size) {
    int changed = 0;
    for (int y = 0; y < now.Height(); ++y) {
        for (int x = 0; x < now.Width(); ++x) {
            if (At(now, x, y) == At(before, x, y))
                continue;
            ++changed;
            EXPECT_TRUE(InDisc(x, y, cx, cy, radius)) << "size " << size << " at " << x << "," << y;
        }
    }
    return changed;
}

TEST(WireTool, ChangesNothingFartherThanHalfTheSizeFromThePoint) {
    for (int size : {5, 25, 51}) {
        RecordingDocument document;
        document.OpenPicture(WirePicture(120, 120, 60));
        const CxImage original = document.Picture();
        WireTool tool(document);
        tool.OnToolButtonDown({60, 60}, size);
        tool.OnToolButtonUp();
        const int changed = ChangesWithinDisc(document.Picture(), original, 60, 60, size / 2, size);
        EXPECT_GT(changed, 0) << size;
        // The patch carries ten pixels of context around the disc.
        const int r = size / 2 + 10;
        EXPECT_EQ(document.changes.at(0), (Rect{60 - r, 60 - r, 61 + r, 61 + r}));
    }
}

TEST(WireTool, MarkModePaintsTheWireAndItsEdgesRed) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(40, 40, 20));
    WireTool tool(document, WireMode::Mark);
    tool.OnToolButtonDown({20, 20}, 11);
    tool.OnToolButtonUp();
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool wire =
                std::abs(x - 20) <= 1 && (x - 20) * (x - 20) + (y - 20) * (y - 20) <= 25;
            const Rgba expected = wire ? Rgba{255, 0, 0, 255} : x == 20 ? kWire : kSky;
            EXPECT_EQ(At(document.Picture(), x, y), expected) << x << "," << y;
        }
    }
}

TEST(WireTool, APressOnTheFirstRowWritesOnlyInsideAndReportsTheWholeSquare) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(30, 30, 0));
    WireTool tool(document);
    tool.OnToolButtonDown({0, 0}, 25);
    tool.OnToolButtonUp();
    ASSERT_EQ(document.changes.size(), 1u);
    EXPECT_EQ(document.changes[0], (Rect{-22, -22, 23, 23}));
    for (int y = 0; y < 30; ++y) {
        const Rgba c = At(document.Picture(), 0, y);
        if (y <= 12) {
            EXPECT_LE(std::abs(c.red - kSky.red), 2) << y; // mirrored context found the sky
        } else {
            EXPECT_EQ(c, kWire) << y;
        }
    }
    EXPECT_EQ(document.Undo(), (Rect{0, 0, 23, 23})); // Undo changes only what lies inside
    EXPECT_EQ(At(document.Picture(), 0, 0), kWire);
}

TEST(WireTool, IgnoresPointsOffThePictureAndDragsWithoutAPressOrButton) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(30, 30, 15));
    const CxImage original = document.Picture();
    WireTool tool(document);
    tool.OnToolMouseMove({15, 15}, 11, true); // no press since the picture was opened
    tool.OnToolButtonDown({15, -1}, 11);
    tool.OnToolButtonDown({30, 5}, 11);
    tool.OnToolButtonUp();
    EXPECT_EQ(document.History().RecordCount(), 0);
    EXPECT_EQ(document.ModificationCount(), 0);
    EXPECT_TRUE(SamePixels(document.Picture(), original));

    tool.OnToolButtonDown({15, 10}, 11);
    tool.OnToolButtonUp();
    const std::int64_t records = document.History().RecordCount();
    tool.OnToolMouseMove({15, 20}, 11, false); // button up: only a pointer move
    EXPECT_EQ(document.History().RecordCount(), records);
    // The flag stays set: a drag arriving with the button held carries on as a stroke.
    tool.OnToolMouseMove({15, 20}, 11, true);
    tool.OnToolButtonUp();
    ASSERT_EQ(document.History().StepCount(), 2);
    EXPECT_EQ(document.History().Info(1).positions, 1);
    EXPECT_EQ(document.ModificationCount(), 2);
}

TEST(WireTool, CutsPatchesFromTheStrokeBaseAndUndoRecordsFromThePicture) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(40, 40, 20));
    document.RefreshStrokeBase(); // as at the end of an earlier stroke
    // The picture alone loses its wire (as under a pending Stamp preview); the stroke base
    // keeps it.
    for (int y = 0; y < 40; ++y)
        Put(document.Picture(), 20, y, kSky);
    const CxImage before = document.Picture();
    WireTool tool(document, WireMode::Mark);
    tool.OnToolButtonDown({20, 20}, 11);
    EXPECT_EQ(At(document.Picture(), 20, 20), (Rgba{255, 0, 0, 255}));
    tool.OnToolButtonUp();
    EXPECT_TRUE(SamePixels(document.StrokeBase(), document.Picture()));
    document.Undo();
    EXPECT_TRUE(SamePixels(document.Picture(), before));
}

TEST(WireTool, AStrokeAlongAWireOverARealSkyBringsTheSkyBack) {
    CxImage sky;
    ASSERT_TRUE(sky.LoadFile(MENDORA_TEST_DATA "/sky.png"));
    ASSERT_EQ(sky.BitsPerPixel(), 24);
    // A slanted cable two pixels thick across the whole width.
    CxImage wired = sky;
    auto wireY = [](int x) { return 40 + x / 8; };
    for (int x = 0; x < sky.Width(); ++x)
        for (int t = 0; t < 2; ++t)
            Put(wired, x, wireY(x) + t, {25, 25, 30, 255});

    RecordingDocument document;
    document.OpenPicture(wired);
    WireTool tool(document);
    tool.SeedJitter(1);
    tool.OnToolButtonDown({0, wireY(0)}, 25);
    for (int x = 4; x < sky.Width(); x += 4)
        tool.OnToolMouseMove({x, wireY(x)}, 25, true);
    tool.OnToolButtonUp();

    struct Error {
        double mean = 0;
        int worst = 0;
    };
    auto errorOnTheWire = [&](const CxImage& picture) {
        long total = 0;
        Error error;
        for (int x = 0; x < sky.Width(); ++x) {
            for (int t = 0; t < 2; ++t) {
                const Rgba now = At(picture, x, wireY(x) + t);
                const Rgba clean = At(sky, x, wireY(x) + t);
                for (int d :
                     {now.red - clean.red, now.green - clean.green, now.blue - clean.blue}) {
                    total += std::abs(d);
                    error.worst = std::max(error.worst, std::abs(d));
                }
            }
        }
        error.mean = total / (3.0 * 2 * sky.Width());
        return error;
    };
    EXPECT_GE(errorOnTheWire(wired).mean, 20.0);
    const Error after = errorOnTheWire(document.Picture());
    EXPECT_LE(after.mean, 2.5);
    EXPECT_LE(after.worst, 8);
}

// A plain sky with a wire: either a vertical one at column 40 running from the top down to row
// 30, or a slanted one with soft edges crossing the whole picture, half a pixel down for each
// pixel right. Either way the picture differs above and below a point on the wire.
double SlantedWireCover(int x, int y) {
    const double distance = std::abs(y - 10 - x * 0.5) / std::sqrt(1.25);
    return std::clamp(1.5 - distance, 0.0, 1.0);
}

// The wire's pixels, soft edges left out.
bool IsOnWire(bool slanted, int x, int y) {
    return slanted ? SlantedWireCover(x, y) >= 0.5 : x == 40 && y <= 30;
}

CxImage OneWirePicture(bool slanted) {
    CxImage picture = WirePicture(80, 60, -1);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const double cover = slanted ? SlantedWireCover(x, y) : IsOnWire(false, x, y);
            const auto mix = [cover](int sky, int wire) {
                return static_cast<std::uint8_t>(std::lround(sky + cover * (wire - sky)));
            };
            Put(picture, x, y,
                {mix(kSky.red, kWire.red), mix(kSky.green, kWire.green), mix(kSky.blue, kWire.blue),
                 255});
        }
    }
    return picture;
}

TEST(WireTool, ARefinedPressChangesOnlyTheDiscOverTheWireAndIsUndoneExactly) {
    for (int size : {5, 25, 51}) {
        RecordingDocument document;
        document.OpenPicture(WirePicture(120, 120, 60));
        const CxImage original = document.Picture();
        WireTool tool(document);
        tool.SetRefined(true);
        ASSERT_TRUE(tool.Refined());
        tool.SeedJitter(3);
        tool.OnToolButtonDown({61, 60}, size);
        tool.OnToolButtonUp();
        const int changed = ChangesWithinDisc(document.Picture(), original, 61, 60, size / 2, size);
        EXPECT_GT(changed, 0) << size;
        // The wire is gone where the disc crosses it.
        for (int y = 60 - size / 2 + 1; y < 60 + size / 2; ++y)
            EXPECT_GE(At(document.Picture(), 60, y).red, kSky.red - 20) << size << " row " << y;
        EXPECT_EQ(document.ModificationCount(), 1);
        document.Undo();
        EXPECT_TRUE(SamePixels(document.Picture(), original)) << size;
    }
}

TEST(WireTool, ARefinedDragFollowsTheWireItRunsAlongPastADarkerMast) {
    // The slanted wire, crossed by a dark mast two pixels wide at columns 50 and 51.
    CxImage wired = OneWirePicture(true);
    for (int y = 0; y < 60; ++y)
        for (const int x : {50, 51})
            Put(wired, x, y, {10, 10, 12, 255});
    RecordingDocument document;
    document.OpenPicture(wired);
    WireTool tool(document);
    tool.SetRefined(true);
    tool.SeedJitter(4);
    tool.OnToolButtonDown({10, 15}, 15);
    for (int x = 11; x <= 70; ++x)
        tool.OnToolMouseMove({x, static_cast<int>(std::lround(10 + 0.5 * x))}, 15, true);
    tool.OnToolButtonUp();
    // The mast stands where the wire does not cross it, and the wire is gone on either side.
    for (int y = 0; y < 60; ++y) {
        if (std::abs(y - 35) > 3) {
            EXPECT_EQ(At(document.Picture(), 50, y), At(wired, 50, y)) << "row " << y;
        }
    }
    for (int x = 20; x <= 65; ++x) {
        if (x < 48 || x > 53) {
            EXPECT_GE(At(document.Picture(), x, static_cast<int>(std::lround(10 + 0.5 * x))).red,
                      kSky.red - 20)
                << "column " << x;
        }
    }
}

// A 120 x 60 picture painted by `paint`, and the same after a refined drag along row 30 from
// column 5 to column 115.
struct Dragged {
    CxImage before, after;
};
Dragged RefinedDragAlongRow30(const std::function<Rgba(int x, int y)>& paint) {
    CxImage picture = WirePicture(120, 60, -1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            Put(picture, x, y, paint(x, y));
    RecordingDocument document;
    document.OpenPicture(picture);
    WireTool tool(document);
    tool.SetRefined(true);
    tool.SeedJitter(5);
    tool.OnToolButtonDown({5, 30}, 15);
    for (int x = 6; x <= 115; ++x)
        tool.OnToolMouseMove({x, 30}, 15, true);
    tool.OnToolButtonUp();
    return {picture, document.Picture()};
}

TEST(WireTool, ARefinedDragKeepsToALighterWireAcrossDarkGroundPastABrightEdge) {
    // Dark ground crossed by a wire lighter than it along rows 30 and 31. From column 60 on, a
    // bright coat comes down to row 23: the ground's strip between the coat and the wire then
    // reads as a dark line along the wire.
    constexpr Rgba kGround{25, 25, 28, 255};
    constexpr Rgba kCoat{210, 200, 190, 255};
    constexpr Rgba kGrayWire{75, 75, 80, 255};
    const Dragged dragged = RefinedDragAlongRow30([&](int x, int y) {
        return y == 30 || y == 31 ? kGrayWire : x >= 60 && y <= 23 ? kCoat : kGround;
    });
    for (int x = 15; x <= 105; ++x) {
        for (int y = 20; y <= 36; ++y) {
            const Rgba now = At(dragged.after, x, y);
            if (x >= 60 && y <= 23) {
                EXPECT_EQ(now, kCoat) << x << ", " << y;
            } else {
                EXPECT_LE(now.red, kGround.red + 12) << x << ", " << y;
            }
        }
    }
}

TEST(WireTool, ARefinedDragTakesTheWireAlongGroundAsDarkAsItselfByItsColour) {
    // A gray wire along rows 30 and 31 across the sky. Between columns 45 and 85 it runs along
    // the top of brown ground as dark as itself: there it shows as an edge, not as a line, while
    // a dark seam runs along it four rows above.
    constexpr Rgba kBrown{45, 30, 15, 255};
    constexpr Rgba kSeam{20, 20, 25, 255};
    constexpr Rgba kGrayWire{40, 40, 45, 255};
    auto clean = [&](int x, int y) {
        if (x < 45 || x > 85)
            return kSky;
        return y >= 32 ? kBrown : y == 26 || y == 27 ? kSeam : kSky;
    };
    const Dragged dragged = RefinedDragAlongRow30(
        [&](int x, int y) { return y == 30 || y == 31 ? kGrayWire : clean(x, y); });
    for (int x = 15; x <= 105; ++x) {
        for (const int y : {30, 31})
            EXPECT_GT(At(dragged.after, x, y).red, kGrayWire.red + 30) << x << ", " << y;
        for (int y = 20; y <= 40; ++y) {
            if (y <= 27 || y >= 34) {
                EXPECT_EQ(At(dragged.after, x, y), clean(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST(WireTool, ARefinedDragPastAWiresEndChangesNothingBeyondIt) {
    // Gray ground crossed by a wire along rows 30 and 31 that ends at column 60; beyond, the
    // stroke runs on over small bright stones, which a fill along its course would wipe out.
    constexpr Rgba kGround{130, 130, 130, 255};
    constexpr Rgba kStone{200, 200, 190, 255};
    const Dragged dragged = RefinedDragAlongRow30([&](int x, int y) {
        const bool course = y == 30 || y == 31;
        return course && x <= 60 ? kWire : course && x % 5 == 0 ? kStone : kGround;
    });
    // The last disc that the wire crosses is centred at most 7 pixels past its end.
    for (int y = 0; y < 60; ++y)
        for (int x = 60 + 2 * 7 + 1; x < 120; ++x)
            EXPECT_EQ(At(dragged.after, x, y), At(dragged.before, x, y)) << x << ", " << y;
    for (int x = 10; x <= 55; ++x)
        for (const int y : {30, 31})
            EXPECT_NEAR(At(dragged.after, x, y).red, kGround.red, 8) << x << ", " << y;
}

TEST(WireTool, ARefinedPressWhereAWireLeavesThePictureRemovesItUpToTheEdge) {
    // Beyond the left and bottom edges the patch is mirrored, beyond the right and top ones
    // repeated: either way the wire seems to bend there. A wire along y = 10 + x / 2 leaves
    // the 80 x 60 picture at the left and right edges, the same wire turned (x = 10 + y / 2)
    // at the top and bottom.
    struct Case {
        bool turned;
        int x, y;
    };
    const Case cases[] = {{false, 0, 10}, {false, 79, 49}, {true, 10, 0}, {true, 39, 59}};
    for (const Case& c : cases) {
        auto cover = [&](int x, int y) {
            return c.turned ? SlantedWireCover(y, x) : SlantedWireCover(x, y);
        };
        CxImage wired = WirePicture(80, 60, -1);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                const double f = cover(x, y);
                const auto mix = [f](int sky, int wire) {
                    return static_cast<std::uint8_t>(std::lround(sky + f * (wire - sky)));
                };
                Put(wired, x, y,
                    {mix(kSky.red, kWire.red), mix(kSky.green, kWire.green),
                     mix(kSky.blue, kWire.blue), 255});
            }
        }
        RecordingDocument document;
        document.OpenPicture(wired);
        WireTool tool(document);
        tool.SetRefined(true);
        tool.SeedJitter(6);
        tool.OnToolButtonDown({c.x, c.y}, 15);
        tool.OnToolButtonUp();
        int wirePixels = 0;
        for (int y = std::max(c.y - 7, 0); y <= std::min(c.y + 7, 59); ++y) {
            for (int x = std::max(c.x - 7, 0); x <= std::min(c.x + 7, 79); ++x) {
                const bool inDisc = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= 49;
                if (!inDisc || cover(x, y) < 0.5)
                    continue;
                ++wirePixels;
                EXPECT_GE(At(document.Picture(), x, y).red, kSky.red - 20)
                    << "press " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
        }
        EXPECT_GE(wirePixels, 8) << "press " << c.x << "," << c.y;
    }
}

TEST(WireTool, ARefinedPressWithoutAWireChangesNothingAndCountsNothing) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(60, 60, -1));
    const CxImage original = document.Picture();
    WireTool tool(document);
    tool.SetRefined(true);
    tool.OnToolButtonDown({30, 30}, 25);
    tool.OnToolButtonUp();
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    EXPECT_TRUE(document.changes.empty());
    EXPECT_EQ(document.ModificationCount(), 0);
}

// In mark mode on a plain sky every position is reported, centred on it: the rectangles
// tell where the segment went. The expected line is worked out in floating point.
TEST(WireTool, ASegmentVisitsEveryPixelOfTheLineAfterThePreviousPosition) {
    const struct {
        Point from, to;
    } cases[] = {
        {{10, 10}, {50, 30}}, {{50, 30}, {10, 10}},
        {{20, 5}, {23, 45}},  {{30, 30}, {30, 30}}, // the same point again: done once more
        {{5, 40}, {45, 40}},  {{40, 40}, {0, 0}},
    };
    const int size = 5;
    const int r = size / 2 + 10;
    for (const auto& [from, to] : cases) {
        RecordingDocument document;
        document.OpenPicture(WirePicture(60, 60, -1));
        WireTool tool(document, WireMode::Mark);
        tool.OnToolButtonDown(from, size);
        tool.OnToolButtonUp();
        document.changes.clear();
        const int steps = document.History().StepCount();

        tool.OnToolSegment(to, size);
        tool.OnToolButtonUp();
        std::vector<Point> expected;
        const int n = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        for (int i = std::min(n, 1); i <= n; ++i) {
            const double t = n == 0 ? 1.0 : static_cast<double>(i) / n;
            expected.push_back({from.x + static_cast<int>(std::lround(t * (to.x - from.x))),
                                from.y + static_cast<int>(std::lround(t * (to.y - from.y)))});
        }
        ASSERT_EQ(document.changes.size(), expected.size()) << to.x << "," << to.y;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto [x, y] = expected[i];
            EXPECT_EQ(document.changes[i], (Rect{x - r, y - r, x + r + 1, y + r + 1}))
                << "position " << i << " towards " << to.x << "," << to.y;
        }
        EXPECT_EQ(document.History().StepCount(), steps + 1);
    }
}

TEST(WireTool, ASegmentAlongAWireRemovesItInOneUndoStep) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(80, 80, 40));
    WireTool tool(document);
    tool.OnToolButtonDown({40, 10}, 11);
    tool.OnToolButtonUp();
    const CxImage afterPress = document.Picture();
    tool.OnToolSegment({40, 70}, 11);
    tool.OnToolButtonUp();
    EXPECT_EQ(document.ModificationCount(), 2);
    EXPECT_EQ(document.History().StepCount(), 2);
    for (int y = 5; y <= 75; ++y)
        EXPECT_NE(At(document.Picture(), 40, y), kWire) << y;
    document.Undo();
    EXPECT_TRUE(SamePixels(document.Picture(), afterPress));
}

// The previous position belongs to the picture it was pressed on: after another picture is
// opened, and before any press at all, a Shift+press is a plain press.
TEST(WireTool, ASegmentWithoutAPreviousPositionIsAPlainPress) {
    RecordingDocument document;
    WireTool tool(document, WireMode::Mark);
    for (int pass = 0; pass < 2; ++pass) {
        document.OpenPicture(WirePicture(60, 60, -1));
        document.changes.clear();
        tool.OnToolSegment({30, 20}, 5);
        tool.OnToolButtonUp();
        ASSERT_EQ(document.changes.size(), 1u) << pass;
        EXPECT_EQ(document.changes[0], (Rect{18, 8, 43, 33})) << pass;
        tool.OnToolButtonDown({10, 50}, 5);
        tool.OnToolButtonUp();
    }
}

// A sagging wire across a plain sky, its centre at y(x), two pixels wide.
double SagAt(double x) {
    return 20 + 0.2 * x + 0.004 * x * (150 - x);
}
CxImage SaggingWirePicture() {
    CxImage picture;
    EXPECT_TRUE(picture.Create(160, 100, 24));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            Put(picture, x, y, std::abs(y - SagAt(x)) <= 1.0 ? kWire : kSky);
    return picture;
}

// A Ctrl+press follows the traced course from the previous position, in both modes, as one
// undo step, and changes nothing far from the wire; without a previous position (after
// another picture is opened) it is a plain press.
TEST(WireTool, ATracedCourseRemovesACurvedWireInOneUndoStep) {
    for (const bool refined : {false, true}) {
        RecordingDocument document;
        document.OpenPicture(SaggingWirePicture());
        WireTool tool(document);
        tool.SetRefined(refined);
        const Point from{10, static_cast<int>(std::lround(SagAt(10)))};
        const Point to{150, static_cast<int>(std::lround(SagAt(150)))};
        tool.OnToolButtonDown(from, 9);
        tool.OnToolButtonUp();
        const std::optional<WireCourse> course = tool.CourseTo(to);
        ASSERT_TRUE(course && course->found) << refined;
        tool.OnToolTrace(to, 9);
        tool.OnToolButtonUp();
        EXPECT_EQ(document.History().StepCount(), 2) << refined;
        for (int x = 14; x <= 146; ++x) {
            for (int y = 0; y < 100; ++y) {
                const double distance = std::abs(y - SagAt(x));
                if (distance <= 0.5) { // the wire's core; the removal may leave an edge pixel
                    EXPECT_NE(At(document.Picture(), x, y), kWire)
                        << refined << " " << x << "," << y;
                } else if (distance > 9 / 2 + 2) {
                    EXPECT_EQ(At(document.Picture(), x, y), kSky)
                        << refined << " " << x << "," << y;
                }
            }
        }
        document.OpenPicture(SaggingWirePicture());
        EXPECT_FALSE(tool.CourseTo(to));
        document.changes.clear();
        tool.OnToolTrace(to, 9);
        tool.OnToolButtonUp();
        EXPECT_EQ(document.changes.size(), 1u) << refined;
    }
}

// A press would change exactly the detected pixels, here in mark mode where every one turns
// red; in removal mode it changes some of them (the jitter may leave a pixel as it was).
// The refined mode takes only a wire that crosses the whole patch.
TEST(WireTool, TheDetectionIsWhatAPressWouldChangeAndLeavesThePictureAlone) {
    const struct {
        WireMode mode;
        bool refined;
        bool slanted;
        Point point;
        int size;
    } cases[] = {
        {WireMode::Mark, false, false, {40, 30}, 25},
        {WireMode::Remove, false, false, {40, 30}, 25},
        {WireMode::Mark, false, false, {40, 2}, 51}, // reaching beyond the top edge
        {WireMode::Remove, false, false, {40, 30}, 5},
        {WireMode::Mark, true, false, {40, 30}, 25}, // mark mode shows the standard detection
        {WireMode::Mark, false, true, {40, 30}, 25},
        {WireMode::Remove, true, true, {40, 30}, 25},
        {WireMode::Remove, true, true, {41, 30}, 11},
        {WireMode::Remove, true, true, {78, 49}, 25}, // reaching beyond the right edge
        {WireMode::Remove, true, true, {20, 20}, 51},
    };
    for (const auto& c : cases) {
        RecordingDocument document;
        document.OpenPicture(OneWirePicture(c.slanted));
        const CxImage original = document.Picture();
        WireTool tool(document, c.mode);
        tool.SetRefined(c.refined);
        const std::vector<Point> detection = tool.DetectionAt(c.point, c.size);
        EXPECT_TRUE(SamePixels(document.Picture(), original));
        EXPECT_TRUE(document.changes.empty());
        EXPECT_EQ(document.History().RecordCount(), 0);

        std::vector<bool> detected(80 * 60, false);
        for (const auto [x, y] : detection) {
            ASSERT_TRUE(x >= 0 && y >= 0 && x < 80 && y < 60) << x << "," << y;
            EXPECT_TRUE(InDisc(x, y, c.point.x, c.point.y, c.size / 2)) << x << "," << y;
            detected[y * 80 + x] = true;
        }
        const std::string label = (c.mode == WireMode::Mark ? "mark" : "remove") +
                                  std::string(c.refined ? " refined" : "") +
                                  (c.slanted ? " slanted" : "") + " size " + std::to_string(c.size);
        // Every wire pixel of the disc is found.
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                if (IsOnWire(c.slanted, x, y) && InDisc(x, y, c.point.x, c.point.y, c.size / 2)) {
                    EXPECT_TRUE(detected[y * 80 + x]) << label << " at " << x << "," << y;
                }
            }
        }

        tool.SeedJitter(5);
        tool.OnToolButtonDown(c.point, c.size);
        tool.OnToolButtonUp();
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool changed = At(document.Picture(), x, y) != At(original, x, y);
                if (c.mode == WireMode::Mark) {
                    EXPECT_EQ(changed, detected[y * 80 + x]) << label << " at " << x << "," << y;
                } else if (changed) {
                    EXPECT_TRUE(detected[y * 80 + x]) << label << " at " << x << "," << y;
                }
            }
        }
    }
}

} // namespace

namespace {

// A plain picture crossed by vertical wires one pixel wide at the given columns.
CxImage WiresPicture(int width, int height, std::vector<int> columns) {
    CxImage picture = WirePicture(width, height, columns[0]);
    for (const int x : columns)
        for (int y = 0; y < height; ++y)
            Put(picture, x, y, kWire);
    return picture;
}

std::vector<CoursePoint> Down(int x, int height) {
    std::vector<CoursePoint> course;
    for (int y = 0; y < height; ++y)
        course.push_back({static_cast<double>(x), static_cast<double>(y)});
    return course;
}

// Removing several wires along their courses is one step, undone at once, and replays alone
// to the same pixels.
TEST(WireTool, RemovingWiresAlongTheirCoursesIsOneStep) {
    RecordingDocument document;
    document.OpenPicture(WiresPicture(90, 50, {20, 60}));
    const CxImage original = document.Picture();
    WireTool tool(document);
    tool.SetRefined(true);
    tool.OnToolRemoveAlong({Down(20, 50), Down(60, 50)}, {1.0, 1.0});
    EXPECT_EQ(document.History().StepCount(), 1);
    EXPECT_EQ(document.History().Info(0).kind, StepInfo::Kind::TracedWire);
    EXPECT_EQ(document.ModificationCount(), 1);
    ASSERT_EQ(document.Record().StepCount(), 1);
    for (const int x : {20, 60})
        for (int y = 0; y < 50; ++y)
            EXPECT_NE(At(document.Picture(), x, y), kWire) << x << "," << y;
    const CxImage removed = document.Picture();

    document.Undo();
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    WireTool replaying(document);
    replaying.Replay(std::get<WireStrokeStep>(document.Record().Steps()[0]));
    EXPECT_TRUE(SamePixels(document.Picture(), removed));
}

TEST(WireTool, SizeForAWiresWidthLeavesRoomOnBothSides) {
    for (const double width : {0.0, 1.0, 2.5, 4.0, 9.0}) {
        const int size = WireTool::SizeForWidth(width);
        EXPECT_EQ(size % 2, 1);
        EXPECT_GE(size / 2, width / 2 + 3) << width;
    }
    EXPECT_EQ(WireTool::SizeForWidth(200.0), WireTool::kLargestSize);
}

} // namespace
