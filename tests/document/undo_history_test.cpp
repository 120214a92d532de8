#include "document/undo_history.h"

#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace {

TEST(UndoHistory, KeepsTheNewest200StepsOf201) {
    CxImage picture = Filled(4, 4, Level(0));
    UndoHistory history;
    history.Attach(picture);
    for (int i = 0; i < 201; ++i) {
        CxImage before;
        ASSERT_TRUE(picture.CropTo({1, 1, 3, 3}, before));
        history.Push(before, {1, 1}, false);
        picture.SetPixel(1, 1, Level(i + 1));
    }
    EXPECT_EQ(history.StepCount(), 200);
    EXPECT_EQ(history.RecordCount(), 200);
    for (int i = 201; i > 1; --i) {
        EXPECT_EQ(history.UndoLastStep(), (Rect{1, 1, 3, 3}));
        ASSERT_EQ(picture.PixelColor(1, 1), Level(i - 1));
    }
    EXPECT_TRUE(history.UndoLastStep().IsEmpty()); // the first step was dropped
    EXPECT_EQ(picture.PixelColor(1, 1), Level(1));
    EXPECT_EQ(history.RecordCount(), 0);
    EXPECT_EQ(history.ByteTotal(), 0);
}

TEST(UndoHistory, RestoresTheRecordsOfAStepNewestFirst) {
    // Three overlapping squares of one stroke: each record holds the pixels as they were
    // just before its own position, so only newest-first leaves the oldest pixels on top.
    CxImage picture = Filled(8, 6, Level(10));
    const CxImage original = picture;
    UndoHistory history;
    history.Attach(picture);
    const int lefts[] = {1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        CxImage before;
        ASSERT_TRUE(picture.CropTo({lefts[k], 1, lefts[k] + 3, 4}, before));
        history.Push(before, {lefts[k], 1}, true);
        for (int y = 2; y < 5; ++y)
            for (int x = lefts[k]; x < lefts[k] + 3; ++x)
                picture.SetPixel(x, y, Level(100 + k));
    }
    history.CloseStep();
    EXPECT_EQ(history.RecordCount(), 3);
    EXPECT_EQ(history.StepCount(), 1);
    EXPECT_EQ(history.UndoLastStep(), (Rect{1, 1, 6, 4}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(picture.PixelColor(x, y), original.PixelColor(x, y)) << x << "," << y;
    EXPECT_EQ(history.StepCount(), 0);
}

TEST(UndoHistory, RestoresOnlyThePartOfARecordInsideThePicture) {
    CxImage picture = Filled(5, 4, Level(9));
    UndoHistory history;
    history.Attach(picture);
    const CxImage patch = Filled(3, 3, Level(200));
    history.Push(patch, {-1, -1}, false); // columns -1..1, top-down rows -1..1
    const Rect rect = history.UndoLastStep();
    EXPECT_EQ(rect, (Rect{-1, -1, 2, 2}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(picture.PixelColor(x, y), Level(x <= 1 && y >= 2 ? 200 : 9));
}

TEST(UndoHistory, TheBudgetDropsOneOldStepPerPushButNeverTheNewestClosedOne) {
    CxImage picture = Filled(4, 4, Level(0));
    UndoHistory history;
    history.Attach(picture);
    const CxImage patch = Filled(2, 2, Level(1));
    for (int i = 0; i < 3; ++i)
        history.Push(patch, {0, 0}, false);
    history.SetByteBudget(0);
    history.Push(patch, {0, 0}, false);
    EXPECT_EQ(history.StepCount(), 3); // one dropped, not all
    history.Push(patch, {0, 0}, false);
    EXPECT_EQ(history.StepCount(), 3);

    history.Clear();
    history.Push(patch, {0, 0}, false);
    history.Push(patch, {0, 0}, false);
    EXPECT_EQ(history.StepCount(), 1); // the newest closed step stays
    EXPECT_EQ(history.RecordCount(), 1);
    EXPECT_FALSE(history.UndoLastStep().IsEmpty());
}

TEST(UndoHistory, TheBudgetIsHalfThePhysicalMemoryIn64Bits) {
    CxImage picture = Filled(2, 2, Level(0));
    UndoHistory history;
    history.Attach(picture);
    const std::int64_t physical =
        static_cast<std::int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
    EXPECT_EQ(history.ByteBudget(), physical / 2);
    // Machines with more than 4 GiB keep far more than a single step.
    const CxImage patch = Filled(50, 50, Level(1));
    for (int i = 0; i < 20; ++i)
        history.Push(patch, {0, 0}, false);
    EXPECT_EQ(history.StepCount(), 20);
}

TEST(UndoHistory, TheByteTotalAlwaysMatchesTheRecordsHeld) {
    CxImage picture = Filled(6, 6, Level(0));
    UndoHistory history;
    history.Attach(picture);
    const CxImage patch = Filled(3, 3, Level(5));
    const std::int64_t cost = 20 + patch.DataSize();
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i) {
        if (i == 700)
            history.SetByteBudget(cost * 30);
        switch (random() % 5) {
        case 0:
        case 1:
            history.Push(patch, {1, 1}, random() % 2 == 0);
            break;
        case 2:
            history.CloseStep();
            break;
        case 3:
            history.UndoLastStep();
            break;
        default:
            if (random() % 50 == 0)
                history.Clear();
        }
        ASSERT_EQ(history.ByteTotal(), history.RecordCount() * cost) << "after operation " << i;
    }
}

} // namespace
