/*
 * Drives StampTool with presses, moves and keys on a RecordingDocument, then checks pixels,
 * reported rectangles and undo history. The first press fixes the target, a move previews the
 * pattern there, and a second press commits it as one undo step. Escape or Cancel instead puts the
 * saved pixels back. Most pictures colour each pixel by its position, so a copied pixel reveals
 * where it came from.
 */
#include "tools/stamp_tool.h"

#include "tests/support/pictures.h"
#include "tests/support/recording_document.h"

namespace {

// Size 25: patch radius 12 + 16 = 28, disc radius 12.
constexpr int kSize = 25;
// Reported squares run from centre - kR to centre + kR + 1, the far edge being exclusive, so they
// are 57 pixels wide.
constexpr int kR = 28;
constexpr int kDisc = 12;

// The rim counts as inside: (12, 0) gives 144 <= 144, while (9, 8) gives 145 and is out.
bool InDisc(int dx, int dy, int radius = kDisc) {
    return dx * dx + dy * dy <= radius * radius;
}

TEST(StampTool, TheFirstClickSavesTheTargetAndChangesNothing) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(100, 80));
    const CxImage original = document.Picture();
    StampTool tool(document);
    tool.OnToolButtonDown({30, 30}, kSize);
    EXPECT_EQ(tool.CurrentState(), StampTool::State::ChoosingPattern);
    EXPECT_TRUE(tool.IsOutlineSizeLocked());
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    EXPECT_TRUE(document.changes.empty());
    tool.OnToolButtonDown({70, 50}, kSize); // commit with no preview
    EXPECT_EQ(tool.CurrentState(), StampTool::State::ChoosingTarget);
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    // A commit counts as a modification and an undo step even when no pixel differs.
    EXPECT_EQ(document.ModificationCount(), 1);
    EXPECT_EQ(document.History().StepCount(), 1);
}

TEST(StampTool, ThePreviewShowsThePatternInTheTargetDiscOnly) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(100, 80));
    const CxImage original = document.Picture();
    StampTool tool(document);
    tool.OnToolButtonDown({30, 30}, kSize);
    tool.OnToolMouseMove({70, 45}, false);
    // The first press reports nothing, so this single entry comes from the move.
    ASSERT_EQ(document.changes.size(), 1u);
    EXPECT_EQ(document.changes[0], (Rect{30 - kR, 30 - kR, 30 + kR + 1, 30 + kR + 1}));
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inDisc = InDisc(x - 30, y - 30);
            // The pattern lies (70 - 30, 45 - 30) = (40, 15) from the target, so target pixel (30,
            // 30) must show the colour of (70, 45).
            const Rgba expected = inDisc ? Named(x + 40, y + 15) : Named(x, y);
            ASSERT_EQ(At(document.Picture(), x, y), expected) << x << "," << y;
        }
    }
}

TEST(StampTool, AnOverlappingPatternShowsThePictureAsBeforeTheFirstClick) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(100, 80));
    StampTool tool(document);
    tool.OnToolButtonDown({40, 40}, kSize);
    tool.OnToolMouseMove({60, 40}, false); // the preview now lies in the target
    tool.OnToolMouseMove({50, 45}, false); // overlaps the target square and its preview
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (InDisc(x - 40, y - 40)) {
                // Pixel (40, 40) must take the original colour of (50, 45). That source lies
                // inside the target disc, where the first preview had already put the colour of
                // (70, 45); reading the live picture would copy that instead.
                ASSERT_EQ(At(document.Picture(), x, y), Named(x + 10, y + 5)) << x << "," << y;
            }
        }
    }
}

TEST(StampTool, EscapeAfterSeveralPreviewsRestoresTheTargetExactly) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(90, 90));
    const CxImage original = document.Picture();
    StampTool tool(document);
    tool.OnToolKeyDown(StampTool::Key::Escape); // nothing pending
    EXPECT_TRUE(document.changes.empty());
    tool.OnToolButtonDown({5, 80}, kSize); // near the edges: patches completed by mirroring
    tool.OnToolMouseMove({60, 20}, true);
    tool.OnToolMouseMove({30, 70}, true);
    tool.OnToolMouseMove({5, 70}, true);
    EXPECT_FALSE(SamePixels(document.Picture(), original));
    // Any key but Escape must leave the pending stamp as it is.
    tool.OnToolKeyDown(StampTool::Key::Other);
    EXPECT_EQ(tool.CurrentState(), StampTool::State::ChoosingPattern);
    tool.OnToolKeyDown(StampTool::Key::Escape);
    EXPECT_EQ(tool.CurrentState(), StampTool::State::ChoosingTarget);
    EXPECT_FALSE(tool.IsOutlineSizeLocked());
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    // The rectangle is reported unclipped: {-23, 52, 34, 109} on a 90 x 90 picture.
    EXPECT_EQ(document.changes.back(), (Rect{5 - kR, 80 - kR, 5 + kR + 1, 80 + kR + 1}));
    EXPECT_EQ(document.History().RecordCount(), 0);
    EXPECT_EQ(document.ModificationCount(), 0);
}

TEST(StampTool, CancelPutsBackAPendingStampBeforeAnotherPictureComes) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(90, 90));
    const CxImage original = document.Picture();
    StampTool tool(document);
    tool.OnToolButtonDown({45, 45}, 11);
    tool.OnToolMouseMove({20, 20}, false);
    tool.Cancel(); // what the tool page does when the tool or the picture changes
    EXPECT_TRUE(SamePixels(document.Picture(), original));
    document.OpenPicture(NamedPicture(30, 30));
    tool.OnToolButtonDown({10, 10}, 11); // a fresh first click, not a commit
    // Had the pending state survived Cancel, this press would have been the second one and led to
    // ChoosingTarget.
    EXPECT_EQ(tool.CurrentState(), StampTool::State::ChoosingPattern);
    EXPECT_EQ(document.History().RecordCount(), 0);
}

TEST(StampTool, UndoAfterACommitRestoresTheWholeTargetSquare) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(100, 100));
    const CxImage original = document.Picture();
    StampTool tool(document);
    tool.OnToolButtonDown({50, 50}, kSize);
    tool.OnToolMouseMove({20, 80}, true);
    tool.OnToolButtonDown({0, 0}, kSize);
    EXPECT_TRUE(SamePixels(document.StrokeBase(), document.Picture()));
    // Something else changes the target square outside the disc before the undo.
    Put(document.Picture(), 50 - kR, 50 - kR, {1, 2, 3, 255});
    // Undo rewrites the full square, not just the disc, so the altered corner (22, 22) gets its
    // first colour back too.
    EXPECT_EQ(document.Undo(), (Rect{50 - kR, 50 - kR, 50 + kR + 1, 50 + kR + 1}));
    EXPECT_TRUE(SamePixels(document.Picture(), original));
}

TEST(StampTool, Of201CommitsTheNewest200CanBeUndone) {
    RecordingDocument document;
    CxImage picture;
    ASSERT_TRUE(picture.Create(100, 100, 24));
    document.OpenPicture(picture);
    StampTool tool(document);
    for (int i = 1; i <= 201; ++i) {
        // A new source level each round makes every commit distinguishable; 201 still fits in a
        // byte.
        Put(document.Picture(), 75, 75, Level(i));
        tool.OnToolButtonDown({25, 25}, 11);
        tool.OnToolMouseMove({75, 75}, false);
        tool.OnToolButtonDown({25, 25}, 11);
        // The second press is at (25, 25), yet the pixel keeps the level previewed from (75, 75):
        // the commit keeps the last preview.
        ASSERT_EQ(At(document.Picture(), 25, 25), Level(i));
    }
    EXPECT_EQ(document.ModificationCount(), 201);
    // Undoing commit 201 brings back Level(200), and the 200th undo brings back Level(1).
    for (int i = 200; i >= 1; --i) {
        document.Undo();
        ASSERT_EQ(At(document.Picture(), 25, 25), Level(i));
    }
    // The record of commit 1 has been dropped, so its result stays and one modification remains
    // counted.
    EXPECT_TRUE(document.Undo().IsEmpty());
    EXPECT_EQ(At(document.Picture(), 25, 25), Level(1));
    EXPECT_EQ(document.ModificationCount(), 1);
}

} // namespace
