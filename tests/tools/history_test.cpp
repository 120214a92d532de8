#include "tools/stamp_tool.h"
#include "tools/wire_tool.h"

#include "tests/support/pictures.h"
#include "tests/support/recording_document.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A sky that changes from pixel to pixel, crossed by a vertical, a horizontal and a slanted
// wire, so that every step changes something and no two states look alike.
CxImage WiresPicture() {
    CxImage picture;
    EXPECT_TRUE(picture.Create(120, 90, 24));
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool wire = x == 30 || y == 60 || x == y + 40;
            const Rgba sky{static_cast<std::uint8_t>(140 + x % 7), 170,
                           static_cast<std::uint8_t>(200 + y % 5), 255};
            Put(picture, x, y, wire ? Rgba{40, 35, 30, 255} : sky);
        }
    return picture;
}

// Mixed steps through the tools, as the tools panel gives them; after each, the picture is
// kept, and Undo, Redo and jumps must bring back exactly those pictures.
TEST(History, UndoRedoAndJumpsBringBackEveryPixelOfEveryStep) {
    RecordingDocument document;
    document.OpenPicture(WiresPicture());
    WireTool wire(document);
    wire.SeedJitter(5);
    StampTool stamp(document);
    const struct {
        std::function<void()> step;
        std::string name;
    } steps[] = {
        {[&] {
             wire.OnToolButtonDown({30, 10}, 11);
             for (int y = 12; y <= 30; y += 2)
                 wire.OnToolMouseMove({30, y}, 11, true);
             wire.OnToolButtonUp();
         },
         "Wire stroke: 11 positions, 11 px"},
        {[&] {
             wire.OnToolSegment({30, 50}, 11); // on from (30, 30)
             wire.OnToolButtonUp();
         },
         "Straight wire: 20 positions, 11 px"},
        {[&] {
             stamp.OnToolButtonDown({50, 60}, 25); // over the horizontal wire
             stamp.OnToolMouseMove({90, 20}, true);
             stamp.OnToolMouseMove({95, 25}, false);
             stamp.OnToolButtonDown({95, 25}, 25);
         },
         "Stamp: 25 px"},
        {[&] {
             wire.SetRefined(true);
             wire.OnToolButtonDown({10, 60}, 15);
             for (int x = 13; x <= 40; x += 3)
                 wire.OnToolMouseMove({x, 60}, 15, true);
             wire.OnToolButtonUp();
         },
         "Wire stroke (refined): 11 positions, 15 px"},
        {[&] {
             wire.OnToolSegment({70, 60}, 15); // overlaps the stamp's square
             wire.OnToolButtonUp();
         },
         "Straight wire (refined): 30 positions, 15 px"},
        {[&] {
             wire.SetRefined(false);
             wire.OnToolButtonDown({60, 20}, 9);
             wire.OnToolMouseMove({62, 22}, 9, true);
             wire.OnToolButtonUp();
         },
         "Wire stroke: 2 positions, 9 px"},
    };
    std::vector<CxImage> states{document.Picture()};
    for (const auto& s : steps) {
        s.step();
        ASSERT_FALSE(SamePixels(document.Picture(), states.back())) << s.name;
        states.push_back(document.Picture());
    }
    const auto count = static_cast<std::int32_t>(std::size(steps));
    const UndoHistory& history = document.History();
    ASSERT_EQ(history.StepCount(), count);
    for (std::int32_t i = 0; i < count; ++i)
        EXPECT_EQ(StepName(history.Info(i)), steps[i].name);

    const auto expectState = [&](std::int32_t state, const char* how) {
        ASSERT_EQ(history.UndoCount(), state) << how;
        EXPECT_EQ(document.ModificationCount(), state) << how;
        EXPECT_TRUE(SamePixels(document.Picture(), states[state])) << how << " " << state;
        EXPECT_TRUE(SamePixels(document.StrokeBase(), states[state])) << how << " " << state;
    };
    for (std::int32_t state = count; state-- > 0;) {
        document.Undo();
        expectState(state, "undo");
    }
    for (std::int32_t state = 1; state <= count; ++state) {
        document.Redo();
        expectState(state, "redo");
    }
    for (const std::int32_t state : {0, 6, 3, 1, 5, 2, 4}) {
        document.JumpTo(state);
        expectState(state, "jump");
    }
    // From any state a new stroke works on the picture as it stands.
    document.JumpTo(2);
    wire.OnToolButtonDown({30, 70}, 11);
    wire.OnToolButtonUp();
    document.Undo();
    expectState(2, "undo after a new stroke");
}

// The picture as opened, rebuilt for the before view while a Stamp's preview is pending right
// after a Wire stroke, holds neither.
TEST(History, TheOldestStateLeavesOutAPendingStampAfterAStroke) {
    RecordingDocument document;
    document.OpenPicture(WiresPicture());
    const CxImage opened = document.Picture();
    WireTool wire(document);
    wire.OnToolButtonDown({30, 20}, 11);
    wire.OnToolButtonUp();
    StampTool stamp(document);
    stamp.OnToolButtonDown({50, 60}, 25);
    stamp.OnToolMouseMove({90, 20}, true);
    CxImage before;
    document.BuildOldestState(before);
    EXPECT_TRUE(SamePixels(before, opened));
}

TEST(History, AStrokeAfterUndoLeavesNothingToRedo) {
    RecordingDocument document;
    document.OpenPicture(WiresPicture());
    WireTool wire(document);
    wire.OnToolButtonDown({30, 20}, 11);
    wire.OnToolButtonUp();
    wire.OnToolButtonDown({30, 40}, 11);
    wire.OnToolButtonUp();
    document.Undo();
    EXPECT_EQ(document.History().RedoCount(), 1);
    wire.OnToolButtonDown({50, 60}, 11);
    wire.OnToolButtonUp();
    EXPECT_EQ(document.History().RedoCount(), 0);
    EXPECT_EQ(document.ModificationCount(), 2);
    const CxImage now = document.Picture();
    document.changes.clear();
    EXPECT_TRUE(document.Redo().IsEmpty());
    EXPECT_TRUE(SamePixels(document.Picture(), now));
    EXPECT_EQ(document.ModificationCount(), 2);
}

} // namespace
