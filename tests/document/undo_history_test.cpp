#include "document/undo_history.h"

#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace {

constexpr StepInfo kStamp{StepInfo::Kind::Stamp, false, 1, 11};

// One step: records the square `rect`, then paints it `colour`.
void PaintStep(UndoHistory& history, CxImage& picture, const Rect& rect, Rgba colour,
               const StepInfo& info = kStamp) {
    CxImage before;
    ASSERT_TRUE(picture.CropTo(rect, before));
    history.Push(std::move(before), {rect.left, rect.top});
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            Put(picture, x, y, colour);
    history.CloseStep(info);
}

TEST(UndoHistory, KeepsTheNewest200StepsOf201) {
    CxImage picture = Filled(4, 4, Level(0));
    UndoHistory history;
    history.Attach(picture);
    for (int i = 0; i < 201; ++i)
        PaintStep(history, picture, {1, 1, 3, 3}, Level(i + 1));
    EXPECT_EQ(history.StepCount(), 200);
    EXPECT_EQ(history.RecordCount(), 400); // a record per row of each step
    EXPECT_EQ(history.DroppedCount(), 1);
    for (int i = 201; i > 1; --i) {
        EXPECT_EQ(history.Undo(), (Rect{1, 1, 3, 3}));
        ASSERT_EQ(At(picture, 1, 1), Level(i - 1));
    }
    EXPECT_TRUE(history.Undo().IsEmpty()); // the first step was dropped
    EXPECT_EQ(At(picture, 1, 1), Level(1));
    // Every step stays, undone, for Redo.
    EXPECT_EQ(history.UndoCount(), 0);
    EXPECT_EQ(history.RedoCount(), 200);
    EXPECT_EQ(history.ByteTotal(), 400 * (20 + Filled(2, 1, Level(0)).DataSize()));
}

TEST(UndoHistory, UndoAndRedoOfOverlappingRecordsRestoreEveryPixelBothWays) {
    // Three overlapping squares of one stroke: each record holds the pixels as they were
    // just before its own position, so only newest-first leaves the oldest pixels on top,
    // and only oldest-first brings the stroke's own pixels back.
    CxImage picture = NamedPicture(8, 6);
    const CxImage original = picture;
    UndoHistory history;
    history.Attach(picture);
    for (int k = 0; k < 3; ++k) {
        CxImage before;
        ASSERT_TRUE(picture.CropTo({1 + k, 1, 4 + k, 4}, before));
        history.Push(std::move(before), {1 + k, 1});
        for (int y = 1; y < 4; ++y)
            for (int x = 1 + k; x < 4 + k; ++x)
                Put(picture, x, y, Level(100 + 10 * k + x));
    }
    history.CloseStep({});
    const CxImage after = picture;
    EXPECT_EQ(history.Undo(), (Rect{1, 1, 6, 4}));
    EXPECT_TRUE(SamePixels(picture, original));
    EXPECT_EQ(history.Redo(), (Rect{1, 1, 6, 4}));
    EXPECT_TRUE(SamePixels(picture, after));
    EXPECT_TRUE(history.Redo().IsEmpty()); // nothing more to redo
    EXPECT_TRUE(SamePixels(picture, after));
    history.Undo();
    EXPECT_TRUE(SamePixels(picture, original));
}

TEST(UndoHistory, RestoresOnlyThePartOfARecordInsideThePicture) {
    CxImage picture = Filled(5, 4, Level(9));
    UndoHistory history;
    history.Attach(picture);
    history.Push(Filled(3, 3, Level(200)), {-1, -1}); // columns -1..1, top-down rows -1..1
    history.CloseStep(kStamp);
    EXPECT_EQ(history.Undo(), (Rect{0, 0, 2, 2}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(picture, x, y), Level(x <= 1 && y <= 1 ? 200 : 9));
    history.Redo();
    EXPECT_TRUE(SamePixels(picture, Filled(5, 4, Level(9))));
}

TEST(UndoHistory, ANewStepAfterUndoDropsWhatRedoCouldBringBack) {
    CxImage picture = Filled(6, 6, Level(0));
    UndoHistory history;
    history.Attach(picture);
    for (int i = 1; i <= 3; ++i)
        PaintStep(history, picture, {0, 0, i + 1, i + 1}, Level(i));
    history.Undo();
    history.Undo();
    // Records pushed without closing a step (a stroke whose removals all failed) keep Redo.
    const std::int64_t records = history.RecordCount();
    history.Push(Filled(1, 1, Level(0)), {5, 5});
    EXPECT_EQ(history.RedoCount(), 2);
    history.Redo();
    EXPECT_EQ(At(picture, 2, 2), Level(2));
    EXPECT_EQ(history.RecordCount(), records); // the open step's record went
    PaintStep(history, picture, {4, 4, 6, 6}, Level(50));
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_EQ(history.StepCount(), 3);
    EXPECT_EQ(history.RecordCount(), 2 + 3 + 2); // the rows of the steps kept
    EXPECT_TRUE(history.Redo().IsEmpty());
    EXPECT_EQ(At(picture, 3, 3), Level(0));
}

TEST(UndoHistory, TheBudgetDropsOneOldStepPerPushButNeverTheNewestClosedOne) {
    CxImage picture = Filled(4, 4, Level(0));
    UndoHistory history;
    history.Attach(picture);
    for (int i = 0; i < 3; ++i)
        PaintStep(history, picture, {0, 0, 2, 2}, Level(1));
    history.SetByteBudget(0);
    PaintStep(history, picture, {0, 0, 2, 2}, Level(1));
    EXPECT_EQ(history.StepCount(), 3); // one dropped, not all
    PaintStep(history, picture, {0, 0, 2, 2}, Level(1));
    EXPECT_EQ(history.StepCount(), 3);

    history.Clear();
    PaintStep(history, picture, {0, 0, 2, 2}, Level(1));
    PaintStep(history, picture, {0, 0, 2, 2}, Level(1));
    EXPECT_EQ(history.StepCount(), 1); // the newest closed step stays
    EXPECT_EQ(history.RecordCount(), 2);
    EXPECT_FALSE(history.Undo().IsEmpty());
}

TEST(UndoHistory, TheBudgetCountsUndoneStepsAndDropsOnlyDoneOnesOldestFirst) {
    CxImage picture = Filled(8, 8, Level(0));
    UndoHistory history;
    history.Attach(picture);
    for (int i = 1; i <= 6; ++i)
        PaintStep(history, picture, {0, 0, i, i}, Level(10 * i));
    const std::int64_t heldBefore = history.ByteTotal();
    history.JumpTo(2);
    EXPECT_EQ(history.ByteTotal(), heldBefore); // Redo's pixels are the records themselves
    // Over budget while four undone steps are held: the pushes of a stroke drop the two done
    // steps, oldest first, and no undone one, so every step left can still be redone.
    history.SetByteBudget(0);
    for (int i = 0; i < 4; ++i)
        history.Push(Filled(1, 1, Level(0)), {7, 7});
    EXPECT_EQ(history.UndoCount(), 0);
    EXPECT_EQ(history.RedoCount(), 4);
    EXPECT_EQ(history.DroppedCount(), 2);
    EXPECT_EQ(At(picture, 0, 0), Level(20));
    history.JumpTo(4);
    EXPECT_EQ(At(picture, 0, 0), Level(60));
    EXPECT_EQ(At(picture, 5, 5), Level(60));
    // A closed step drops the undone ones and then trims the done ones to the newest.
    history.JumpTo(1);
    PaintStep(history, picture, {7, 7, 8, 8}, Level(99));
    EXPECT_EQ(history.StepCount(), 1);
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_EQ(history.ByteTotal(),
              history.RecordCount() * (20 + Filled(1, 1, Level(0)).DataSize()));
}

TEST(UndoHistory, TheBudgetIsHalfThePhysicalMemoryIn64Bits) {
    CxImage picture = Filled(2, 2, Level(0));
    UndoHistory history;
    history.Attach(picture);
    const std::int64_t physical =
        static_cast<std::int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
    EXPECT_EQ(history.ByteBudget(), physical / 2);
    // Machines with more than 4 GiB keep far more than a single step.
    for (int i = 0; i < 20; ++i) {
        history.Push(Filled(50, 50, Level(1)), {0, 0});
        history.CloseStep(kStamp);
    }
    EXPECT_EQ(history.StepCount(), 20);
}

TEST(UndoHistory, AJumpGoesToAnyStateInOneCall) {
    CxImage picture = NamedPicture(12, 12);
    UndoHistory history;
    history.Attach(picture);
    std::vector<CxImage> states{picture};
    for (int i = 0; i < 5; ++i) {
        PaintStep(history, picture, {i, 2 * i, i + 4, 2 * i + 3}, Level(40 * i));
        states.push_back(picture);
    }
    for (const int target : {0, 5, 2, 3, 1, 4, 0}) {
        history.JumpTo(target);
        EXPECT_EQ(history.UndoCount(), target);
        EXPECT_TRUE(SamePixels(picture, states[target])) << target;
    }
    EXPECT_TRUE(history.JumpTo(6).IsEmpty()); // no such state
    EXPECT_EQ(history.UndoCount(), 0);
}

TEST(UndoHistory, RebuildsTheOldestStateWithoutChangingAnything) {
    CxImage picture = NamedPicture(10, 10);
    const CxImage opened = picture;
    UndoHistory history;
    history.Attach(picture);
    for (int i = 0; i < 4; ++i)
        PaintStep(history, picture, {i, i, i + 5, i + 5}, Level(30 * i));
    const CxImage oldestKept = [&] {
        history.JumpTo(1); // the state after the first step, which the budget drops next
        CxImage state = picture;
        history.JumpTo(4);
        return state;
    }();
    const CxImage now = picture;
    CxImage before = picture;
    history.RebuildOldest(before);
    EXPECT_TRUE(SamePixels(before, opened));
    EXPECT_TRUE(SamePixels(picture, now));
    EXPECT_EQ(history.UndoCount(), 4);

    history.SetByteBudget(0);
    history.Push(Filled(1, 1, Level(0)), {9, 9}); // drops the first step
    ASSERT_EQ(history.DroppedCount(), 1);
    before = picture;
    history.RebuildOldest(before);
    EXPECT_TRUE(SamePixels(before, oldestKept));
}

TEST(UndoHistory, TheByteTotalAlwaysMatchesTheRecordsHeld) {
    CxImage picture = Filled(6, 6, Level(0));
    UndoHistory history;
    history.Attach(picture);
    const std::int64_t cost = 20 + Filled(3, 3, Level(5)).DataSize();
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i) {
        if (i == 700)
            history.SetByteBudget(cost * 30);
        switch (random() % 6) {
        case 0:
        case 1:
            history.Push(Filled(3, 3, Level(5)), {1, 1});
            break;
        case 2:
            history.CloseStep(kStamp);
            break;
        case 3:
            history.Undo();
            break;
        case 4:
            history.Redo();
            break;
        default:
            if (random() % 50 == 0)
                history.Clear();
        }
        // The closed steps' rows, and the squares of the open step.
        std::int64_t expected = 0;
        std::int64_t closed = 0;
        for (std::int32_t step = 0; step < history.StepCount(); ++step)
            for (const UndoRecord& record : history.Records(step)) {
                expected += 20 + record.patch.DataSize();
                ++closed;
            }
        expected += (history.RecordCount() - closed) * cost;
        ASSERT_EQ(history.ByteTotal(), expected) << "after operation " << i;
    }
}

} // namespace
