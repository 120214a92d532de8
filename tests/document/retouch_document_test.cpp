/*
 * Checks that a document's picture, stroke base, undo history, modification count and step record
 * stay in agreement through opening, retouching, saving, undo, redo and jumps. The tests drive a
 * RecordingDocument and read the rectangles it collects in `changes` to see what was reported as
 * repainted. A step is made in a fixed order: the old pixels are pushed to the history, the
 * picture is painted, the step is closed, and then the document is marked modified.
 */
#include "document/retouch_document.h"

#include "tests/support/pictures.h"
#include "tests/support/recording_document.h"

#include <gtest/gtest.h>

namespace {

TEST(RetouchDocument, OpeningStartsUnmodifiedWithTheStrokeBaseEqualToThePicture) {
    RecordingDocument document;
    document.OpenPicture(Filled(5, 4, {1, 2, 3, 255}));
    // The first picture is left modified and with its wire flag set, so that the second opening
    // has something to reset.
    document.MarkModified(true);
    document.SetWireClicked();
    document.OpenPicture(Filled(6, 3, {7, 8, 9, 255}));
    EXPECT_EQ(document.ModificationCount(), 0);
    EXPECT_FALSE(document.WireClicked());
    EXPECT_EQ(document.History().RecordCount(), 0);
    ASSERT_EQ(document.StrokeBase().Width(), 6);
    EXPECT_EQ(document.StrokeBase().PixelColor(5, 2), (Rgba{7, 8, 9, 255}));
    document.ClosePicture();
    EXPECT_FALSE(document.Picture().HasPixels());
    EXPECT_FALSE(document.StrokeBase().HasPixels());
}

TEST(RetouchDocument, TheStrokeBaseIsAnIndependentCopy) {
    for (int bits : {24, 8}) {
        RecordingDocument document;
        document.OpenPicture(Filled(7, 5, {40, 40, 40, 255}, bits));
        document.Picture().CreateAlpha();
        document.RefreshStrokeBase(); // the layout changed: a new copy
        document.Picture().SetPixel(3, 2, {200, 200, 200, 255});
        // Set after SetPixel, so the copy must take its alpha, 9, from the alpha plane and not the
        // 255 passed with the colour.
        document.Picture().AlphaRowPointer(2)[3] = 9;
        document.RefreshStrokeBase(); // same layout: copied into the existing pixels
        EXPECT_EQ(document.StrokeBase().PixelColor(3, 2), (Rgba{200, 200, 200, 9}));
        // A write after the copy must not show through in the base, which would happen if the two
        // shared pixels.
        document.Picture().SetPixel(3, 2, {0, 0, 0, 255});
        EXPECT_EQ(document.StrokeBase().PixelColor(3, 2).red, 200);
    }
}

// Between Wire strokes the picture before the last one stays at hand, until the next stroke
// asks for its base or anything else renews it.
TEST(RetouchDocument, ThePictureBeforeTheLastStrokeLastsUntilTheNextStroke) {
    RecordingDocument document;
    document.OpenPicture(Filled(4, 4, {50, 50, 50, 255}));
    EXPECT_EQ(document.PictureBeforeStroke().PixelColor(1, 1).red, 50) << "nothing taken yet";
    // Called for its effect: it fixes the base at 50 before the stroke paints 90. StrokeEnded
    // leaves that copy in place, which is why the picture before the stroke still reads 50.
    document.StrokeBase();
    document.Picture().SetPixel(1, 1, {90, 90, 90, 255});
    document.StrokeEnded();
    EXPECT_EQ(document.PictureBeforeStroke().PixelColor(1, 1).red, 50);
    // Asking for the base here also renews it, so the picture before the stroke moves on from 50
    // to 90 in the next line.
    EXPECT_EQ(document.StrokeBase().PixelColor(1, 1).red, 90) << "the next stroke's base";
    EXPECT_EQ(document.PictureBeforeStroke().PixelColor(1, 1).red, 90);

    document.Picture().SetPixel(1, 1, {120, 120, 120, 255});
    document.StrokeEnded();
    document.RefreshStrokeBase(); // as a Stamp does
    EXPECT_EQ(document.PictureBeforeStroke().PixelColor(1, 1).red, 120);

    document.Picture().SetPixel(1, 1, {150, 150, 150, 255});
    document.StrokeEnded();
    document.Picture().SetPixel(1, 1, {10, 10, 10, 255});
    document.PictureChanged({1, 1, 2, 2}); // any other change
    EXPECT_EQ(document.PictureBeforeStroke().PixelColor(1, 1).red, 10);
}

TEST(RetouchDocument, UndoTakesBackAStepAndNeverCountsBelowZero) {
    RecordingDocument document;
    document.OpenPicture(Filled(5, 5, {10, 10, 10, 255}));
    CxImage before;
    ASSERT_TRUE(document.Picture().CropTo({0, 0, 2, 2}, before));
    document.History().Push(std::move(before), {0, 0});
    document.History().CloseStep({});
    // SetPixel counts rows from the bottom while the rectangle counts from the top: in a picture 5
    // high, y = 4 is the top row, inside the square recorded above. That is why Undo restores this
    // pixel.
    document.Picture().SetPixel(0, 4, {99, 99, 99, 255});
    document.MarkModified(true);

    EXPECT_EQ(document.Undo(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(document.ModificationCount(), 0);
    EXPECT_EQ(document.Picture().PixelColor(0, 4), (Rgba{10, 10, 10, 255}));
    EXPECT_EQ(document.StrokeBase().PixelColor(0, 4), (Rgba{10, 10, 10, 255}));
    ASSERT_EQ(document.changes.size(), 1u);
    EXPECT_EQ(document.changes[0], (Rect{0, 0, 2, 2}));

    EXPECT_TRUE(document.Undo().IsEmpty()); // nothing left: the count stays
    EXPECT_EQ(document.ModificationCount(), 0);
}

// One retouching step that Undo can take back: the square `rect` turns `colour`.
void Retouch(RetouchDocument& document, const Rect& rect = {0, 0, 1, 1},
             Rgba colour = {200, 0, 0, 255}) {
    CxImage before;
    // The crop has to come before the painting, because these are the pixels Undo writes back. A
    // failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(document.Picture().CropTo(rect, before));
    document.History().Push(std::move(before), {rect.left, rect.top});
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            Put(document.Picture(), x, y, colour);
    document.History().CloseStep({});
    document.MarkModified(true);
    document.RefreshStrokeBase();
}

TEST(RetouchDocument, DiffersFromFileWhileTheCountDiffersFromTheSavedOne) {
    RecordingDocument document;
    document.OpenPicture(Filled(4, 4, {5, 5, 5, 255}));
    EXPECT_FALSE(document.DiffersFromFile());
    Retouch(document);
    Retouch(document);
    EXPECT_TRUE(document.DiffersFromFile());
    document.MarkSaved();
    EXPECT_FALSE(document.DiffersFromFile());
    EXPECT_EQ(document.ModificationCount(), 2); // Undo stays possible
    document.Undo();
    EXPECT_TRUE(document.DiffersFromFile());
    // Undone past the save, then retouched again: back at count 2 with another picture.
    Retouch(document);
    EXPECT_EQ(document.ModificationCount(), 2);
    // The count is 2 again, as at the save, so comparing counts alone would wrongly report the
    // file as up to date.
    EXPECT_TRUE(document.DiffersFromFile());
    document.OpenPicture(Filled(4, 4, {5, 5, 5, 255}));
    EXPECT_FALSE(document.DiffersFromFile());
}

TEST(RetouchDocument, TheSavedStateIsFoundAgainByUndoAndRedoAlone) {
    // r: a retouching step, s: save, u: Undo, R: Redo.
    const struct {
        const char* commands;
        bool differs;
    } cases[] = {
        {"", false},      {"ru", false},       {"rrs", false},      {"rrsu", true},
        {"rrsuR", false}, {"rrsuuRR", false},  {"rrsuuRRR", false}, {"rrsR", false},
        {"rrsuur", true}, {"rrsuurR", true},   {"rrusR", true},     {"rrusRu", false},
        {"rruuRR", true}, {"rruuRRuu", false},
    };
    // Take "rrusRu": two steps, Undo to count 1, save there, Redo to 2, Undo back to 1, the saved
    // state, so nothing differs. In "rrsuur" the new step discards the redoable ones, and the
    // state saved at count 2 can't be reached any more.
    for (const auto& c : cases) {
        RecordingDocument document;
        document.OpenPicture(Filled(4, 4, {5, 5, 5, 255}));
        for (const char* command = c.commands; *command != 0; ++command) {
            switch (*command) {
            case 'r':
                Retouch(document);
                break;
            case 's':
                document.MarkSaved();
                break;
            case 'u':
                document.Undo();
                break;
            default:
                document.Redo();
            }
        }
        EXPECT_EQ(document.DiffersFromFile(), c.differs) << c.commands;
        // Holds for each sequence here, including those where Redo has nothing to bring back and
        // must leave the count alone.
        EXPECT_EQ(document.ModificationCount(), document.History().UndoCount()) << c.commands;
    }
}

TEST(RetouchDocument, UndoRedoAndJumpsRefreshTheStrokeBaseAndRepaintOnce) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(20, 20));
    ASSERT_TRUE(document.StrokeBase().HasPixels()); // copied, so refreshed by squares from now
    Retouch(document, {2, 2, 6, 6}, {1, 2, 3, 255});
    Retouch(document, {4, 4, 9, 9}, {4, 5, 6, 255});
    Retouch(document, {0, 0, 20, 20}, {7, 8, 9, 255}); // more than the picture: a whole copy
    Retouch(document, {10, 3, 12, 19}, {9, 9, 9, 255});
    const struct {
        char command;
        std::int32_t target;
        // The union of the squares of the steps crossed. The jump from 0 to 2 crosses {2, 2, 6, 6}
        // and {4, 4, 9, 9}, giving {2, 2, 9, 9}; any move across the third step gives the whole
        // picture.
        Rect changed;
    } steps[] = {
        {'u', 3, {10, 3, 12, 19}}, {'u', 2, {0, 0, 20, 20}}, {'R', 3, {0, 0, 20, 20}},
        {'j', 0, {0, 0, 20, 20}},  {'j', 2, {2, 2, 9, 9}},   {'j', 4, {0, 0, 20, 20}},
        {'u', 3, {10, 3, 12, 19}}, {'j', 1, {0, 0, 20, 20}},
    };
    for (const auto& step : steps) {
        // Emptied for each command, so that the size check below proves a jump over several steps
        // reports one rectangle and not one per step.
        document.changes.clear();
        if (step.command == 'u')
            document.Undo();
        else if (step.command == 'R')
            document.Redo();
        else
            document.JumpTo(step.target);
        EXPECT_EQ(document.History().UndoCount(), step.target);
        EXPECT_EQ(document.ModificationCount(), step.target);
        EXPECT_TRUE(SamePixels(document.StrokeBase(), document.Picture())) << step.target;
        ASSERT_EQ(document.changes.size(), 1u);
        EXPECT_EQ(document.changes[0], step.changed);
    }
}

TEST(RetouchDocument, TheOldestStateLeavesThePictureTheHistoryAndTheCountAsTheyAre) {
    RecordingDocument document;
    document.OpenPicture(NamedPicture(16, 12));
    const CxImage opened = document.Picture();
    Retouch(document, {1, 1, 5, 5});
    Retouch(document, {3, 2, 9, 8}, {0, 90, 0, 255});
    Retouch(document, {0, 0, 3, 3}, {0, 0, 90, 255});
    document.Undo();
    // Saved with two steps done and one undone, so the checks below would notice if building the
    // oldest state moved the history or lost the saved point.
    document.MarkSaved();
    // A pending preview is no step: the before picture leaves it out.
    Put(document.Picture(), 15, 11, {1, 1, 1, 255});
    const CxImage now = document.Picture();
    document.changes.clear();

    CxImage before;
    document.BuildOldestState(before);
    EXPECT_TRUE(SamePixels(before, opened));
    EXPECT_TRUE(SamePixels(document.Picture(), now));
    EXPECT_EQ(document.History().UndoCount(), 2);
    EXPECT_EQ(document.History().RedoCount(), 1);
    EXPECT_EQ(document.ModificationCount(), 2);
    EXPECT_FALSE(document.DiffersFromFile());
    EXPECT_TRUE(document.changes.empty());
}

// The record keeps the steps the history drops for its limit, so its current point counts them.
TEST(RetouchDocument, TheRecordsCurrentPointFollowsUndoAndRedoPastDroppedSteps) {
    RecordingDocument document;
    document.OpenPicture(Filled(4, 4, {1, 2, 3, 255}));
    // Adds one step to the history and the same step to the record, as both must grow together.
    // `number` ends up in the target's x, where it identifies the step later.
    const auto step = [&document](int number) {
        document.History().Push(Filled(1, 1, {0, 0, 0, 255}), {0, 0});
        document.History().CloseStep({StepInfo::Kind::Stamp, false, 1, 11});
        document.AddRecordStep(StampStep{11, {number, 0}, std::nullopt, false});
    };
    for (int i = 0; i < UndoHistory::kStepLimit + 2; ++i)
        step(i);
    EXPECT_EQ(document.History().DroppedCount(), 2);
    // The current point is the dropped steps plus those Undo can still take back: 2 + kStepLimit.
    // Two Undos bring it to kStepLimit, and one Redo to kStepLimit + 1.
    EXPECT_EQ(document.Record().Current(), UndoHistory::kStepLimit + 2);
    document.Undo();
    document.Undo();
    EXPECT_EQ(document.Record().Current(), UndoHistory::kStepLimit);
    document.Redo();
    EXPECT_EQ(document.Record().Current(), UndoHistory::kStepLimit + 1);
    step(-1); // discards the step Redo could bring back
    // One step was still undone, so the new one takes its place and the total stays the same. The
    // x of -1 proves the replacement, since the loop numbered its steps from 0.
    EXPECT_EQ(document.Record().StepCount(), UndoHistory::kStepLimit + 2);
    EXPECT_EQ(std::get<StampStep>(document.Record().Steps().back()).target.x, -1);
    document.OpenPicture(Filled(4, 4, {1, 2, 3, 255}));
    EXPECT_EQ(document.Record().StepCount(), 0);
}

} // namespace
