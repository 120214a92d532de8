#include "tools/wire_tool.h"

#include "tool_test_support.h"

#include <cmath>
#include <cstdlib>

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
    tool.OnToolButtonDown(40, 20, 25);
    tool.OnToolMouseMove(40, 28, 25, true);
    tool.OnToolMouseMove(41, 36, 25, true);
    EXPECT_EQ(document.History().RecordCount(), 3);
    EXPECT_EQ(document.ModificationCount(), 0);
    tool.OnToolButtonUp();
    EXPECT_EQ(document.ModificationCount(), 1);
    EXPECT_EQ(document.History().StepCount(), 1);
    EXPECT_TRUE(SamePixels(document.StrokeBase(), document.Picture()));
    EXPECT_FALSE(SamePixels(document.Picture(), original));
    ASSERT_EQ(document.changes.size(), 3u);
    EXPECT_EQ(document.changes[2], (PictureRect{41 - 22, 36 - 22, 41 + 23, 36 + 23}));

    EXPECT_EQ(document.Undo(), (PictureRect{18, -2, 64, 59}));
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    EXPECT_EQ(document.ModificationCount(), 0);
}

TEST(WireTool, ChangesNothingFartherThanHalfTheSizeFromThePoint) {
    for (int size : {5, 25, 51}) {
        RecordingDocument document;
        document.OpenPicture(WirePicture(120, 120, 60));
        const CxImage original = document.Picture();
        WireTool tool(document);
        tool.OnToolButtonDown(60, 60, size);
        tool.OnToolButtonUp();
        int changed = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (At(document.Picture(), x, y) == At(original, x, y))
                    continue;
                ++changed;
                EXPECT_LE((x - 60) * (x - 60) + (y - 60) * (y - 60), (size / 2) * (size / 2))
                    << "size " << size << " at " << x << "," << y;
            }
        }
        EXPECT_GT(changed, 0) << size;
        // The patch carries ten pixels of context around the disc.
        const int r = size / 2 + 10;
        EXPECT_EQ(document.changes.at(0), (PictureRect{60 - r, 60 - r, 61 + r, 61 + r}));
    }
}

TEST(WireTool, MarkModePaintsTheWireAndItsEdgesRed) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(40, 40, 20));
    WireTool tool(document, kWireMark);
    tool.OnToolButtonDown(20, 20, 11);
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
    tool.OnToolButtonDown(0, 0, 25);
    tool.OnToolButtonUp();
    ASSERT_EQ(document.changes.size(), 1u);
    EXPECT_EQ(document.changes[0], (PictureRect{-22, -22, 23, 23}));
    for (int y = 0; y < 30; ++y) {
        const Rgba c = At(document.Picture(), 0, y);
        if (y <= 12) {
            EXPECT_LE(std::abs(c.red - kSky.red), 2) << y; // mirrored context found the sky
        } else {
            EXPECT_EQ(c, kWire) << y;
        }
    }
    EXPECT_EQ(document.Undo(), (PictureRect{-22, -22, 23, 23}));
    EXPECT_EQ(At(document.Picture(), 0, 0), kWire);
}

TEST(WireTool, IgnoresPointsOffThePictureAndDragsWithoutAPressOrButton) {
    RecordingDocument document;
    document.OpenPicture(WirePicture(30, 30, 15));
    const CxImage original = document.Picture();
    WireTool tool(document);
    tool.OnToolMouseMove(15, 15, 11, true); // no press since the picture was opened
    tool.OnToolButtonDown(15, -1, 11);
    tool.OnToolButtonDown(30, 5, 11);
    tool.OnToolButtonUp();
    EXPECT_EQ(document.History().RecordCount(), 0);
    EXPECT_EQ(document.ModificationCount(), 0);
    EXPECT_TRUE(SamePixels(document.Picture(), original));

    tool.OnToolButtonDown(15, 10, 11);
    tool.OnToolButtonUp();
    tool.OnToolMouseMove(15, 20, 11, false); // button up: only a pointer move
    EXPECT_EQ(document.History().RecordCount(), 1);
    // The flag stays set: a drag arriving with the button held carries on as a stroke.
    tool.OnToolMouseMove(15, 20, 11, true);
    tool.OnToolButtonUp();
    EXPECT_EQ(document.History().RecordCount(), 2);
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
    WireTool tool(document, kWireMark);
    tool.OnToolButtonDown(20, 20, 11);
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
    tool.OnToolButtonDown(0, wireY(0), 25);
    for (int x = 4; x < sky.Width(); x += 4)
        tool.OnToolMouseMove(x, wireY(x), 25, true);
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

} // namespace
