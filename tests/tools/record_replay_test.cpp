#include "tools/record_replay.h"

#include "tests/support/pictures.h"
#include "tests/support/recording_document.h"
#include "tools/found_wires.h"
#include "tools/record_format.h"
#include "tools/stamp_tool.h"
#include "tools/wire_tool.h"

#include <cmath>
#include <string>

namespace {

// The sky fixture with a sagging cable two pixels wide across it: jitter, directions and
// colour correction all show on its grain.
double CableAt(double x) {
    return 20 + 0.15 * x + 0.004 * x * (120 - x);
}
Point OnCable(int x) {
    return {x, static_cast<int>(std::lround(CableAt(x)))};
}
CxImage CabledSky() {
    CxImage sky;
    EXPECT_TRUE(sky.LoadFile(MENDORA_TEST_DATA "/sky.png"));
    for (int y = 0; y < sky.Height(); ++y)
        for (int x = 0; x < sky.Width(); ++x)
            if (std::abs(y - CableAt(x)) <= 1.0)
                Put(sky, x, y, {30, 28, 35, 255});
    return sky;
}

// Keeps its record as a recovery file does: appending a line for each step and for each move
// of the current point.
class JournalDocument : public RecordingDocument {
public:
    std::string journal = RecordHeaderLine(std::nullopt);

protected:
    void RecordStepAdded(const RecordStep& step) override { journal += RecordStepLine(step); }
    void RecordPointMoved() override { journal += RecordCurrentLine(Record().Current()); }
};

// What a user does through the tools, as the window calls them, with random seeds.
void Retouch(RetouchDocument& document) {
    WireTool wire(document);
    StampTool stamp(document);
    wire.SetRefined(true);
    wire.OnToolButtonDown(OnCable(4), 15);
    for (int x = 7; x < 40; x += 3)
        wire.OnToolMouseMove(OnCable(x), 15, true);
    wire.OnToolMouseMove({40, -1}, 15, true); // off the picture: ignored
    wire.OnToolButtonUp();
    wire.SetRefined(false);
    wire.OnToolSegment(OnCable(60), 11);
    wire.OnToolMouseMove(OnCable(63), 13, true); // the wheel turned during the drag
    wire.OnToolButtonUp();
    wire.SetRefined(true);
    ASSERT_TRUE(wire.CourseTo(OnCable(105))->found);
    wire.OnToolTrace(OnCable(105), 9);
    wire.OnToolButtonUp();
    for (const bool colourCorrection : {true, false}) {
        stamp.OnToolButtonDown({30, 80}, 21);
        stamp.OnToolMouseMove({90, 75}, colourCorrection);
        stamp.OnToolMouseMove({100, 84}, colourCorrection);
        stamp.OnToolButtonDown({5, 5}, 21);
    }
    // A stroke undone and replaced by another; then Undo and Redo move the current point.
    wire.OnToolButtonDown(OnCable(115), 9);
    wire.OnToolButtonUp();
    document.Undo();
    wire.OnToolButtonDown(OnCable(118), 7);
    wire.OnToolMouseMove(OnCable(124), 7, true);
    wire.OnToolButtonUp();
    document.Undo();
    document.Redo();
    stamp.OnToolButtonDown({60, 10}, 11); // committed without a preview
    stamp.OnToolButtonDown({60, 10}, 11);
    document.Undo();
}

TEST(RecordReplay, ARecordReplayedOntoItsPictureGivesItBitForBit) {
    JournalDocument made;
    made.OpenPicture(CabledSky());
    Retouch(made);
    ASSERT_EQ(made.Record().StepCount(), 7);
    ASSERT_EQ(made.Record().Current(), 6);
    const auto& traced = std::get<WireStrokeStep>(made.Record().Steps()[2]);
    EXPECT_EQ(traced.kind, StepInfo::Kind::TracedWire);
    EXPECT_EQ(traced.positions.size(), 105u - 63u);

    std::string error;
    const std::optional<ParsedRecord> parsed = ParseRecord(made.journal, error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->record.Current(), 6);
    RecordingDocument replayed;
    replayed.OpenPicture(CabledSky());
    const std::vector<RecordStep>& steps = parsed->record.Steps();
    const ReplayResult result = ReplayRecord(replayed, std::span(steps.begin(), steps.begin() + 6));
    EXPECT_EQ(result.stepsReplayed, 6);
    EXPECT_EQ(result.pointsSkipped, 0);
    EXPECT_TRUE(SamePixels(replayed.Picture(), made.Picture()));
    EXPECT_EQ(replayed.History().StepCount(), 6);
    for (std::int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(StepName(replayed.History().Info(i)), StepName(made.History().Info(i))) << i;
    // Replaying records the steps again, the same.
    for (std::int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(RecordStepLine(replayed.Record().Steps()[i]), RecordStepLine(steps[i])) << i;
}

// Two wires crossing, removed as one step as Remove All Found does: the second is removed from
// the picture the first left, so the first does not come back where they cross, and the record
// says where that happened, so that its replay gives the same pixels.
TEST(RecordReplay, RemovingCrossingWiresInOneStepLeavesNeitherAndReplaysBitForBit) {
    const CxImage clean = [] {
        CxImage sky;
        EXPECT_TRUE(sky.LoadFile(MENDORA_TEST_DATA "/sky.png"));
        return sky;
    }();
    CxImage crossed = CabledSky();
    for (int y = 0; y < crossed.Height(); ++y)
        Put(crossed, 64, y, {30, 28, 35, 255}); // crosses the cable at (64, about 39)
    std::vector<FoundWire> wires(2);
    for (int x = 0; x < crossed.Width(); ++x)
        wires[0].points.push_back({double(x), CableAt(x)});
    wires[1].points = {{64, 0}, {64, double(crossed.Height() - 1)}};
    wires[0].width = wires[1].width = 2;

    JournalDocument made;
    made.OpenPicture(crossed);
    WireTool tool(made);
    tool.SetRefined(true);
    RemoveFoundWires(tool, wires);
    ASSERT_EQ(made.History().StepCount(), 1);
    const auto& step = std::get<WireStrokeStep>(made.Record().Steps()[0]);
    ASSERT_EQ(step.renewals.size(), 1u);
    // Around the crossing no pixel keeps a wire's darkness.
    const Point crossing = OnCable(64);
    for (int y = crossing.y - 4; y <= crossing.y + 4; ++y)
        for (int x = crossing.x - 4; x <= crossing.x + 4; ++x)
            EXPECT_LT(std::abs(At(made.Picture(), x, y).blue - At(clean, x, y).blue), 25)
                << x << ", " << y;

    std::string error;
    const std::optional<ParsedRecord> parsed = ParseRecord(made.journal, error);
    ASSERT_TRUE(parsed) << error;
    RecordingDocument replayed;
    replayed.OpenPicture(crossed);
    ReplayRecord(replayed, parsed->record.Steps());
    EXPECT_TRUE(SamePixels(replayed.Picture(), made.Picture()));

    // Onto a picture that ends before the second wire, whose positions are all skipped: the
    // step it records again still reads back.
    CxImage narrow;
    ASSERT_TRUE(crossed.CropTo({0, 0, 60, crossed.Height()}, narrow));
    JournalDocument again;
    again.OpenPicture(narrow);
    ReplayRecord(again, parsed->record.Steps());
    EXPECT_TRUE(ParseRecord(again.journal, error)) << error;
}

// On a smaller picture the positions off it are skipped, and a Stamp with its target or its
// pattern off it is left out whole.
TEST(RecordReplay, PointsOffASmallerPictureAreSkippedAndCounted) {
    const std::vector<RecordStep> steps = {
        WireStrokeStep{StepInfo::Kind::WireStroke,
                       false,
                       7,
                       {{{10, 20}, 9, {}}, {{70, 20}, 9, {}}, {{12, 50}, 9, {}}}},
        StampStep{21, {20, 20}, Point{20, 60}, true},
        StampStep{21, {20, 20}, Point{40, 30}, false},
    };
    RecordingDocument document;
    CxImage picture = Filled(64, 48, {120, 130, 140, 255});
    for (int y = 0; y < 48; ++y)
        Put(picture, 10, y, {20, 20, 20, 255}); // a wire for the stroke
    document.OpenPicture(std::move(picture));
    const ReplayResult result = ReplayRecord(document, steps);
    EXPECT_EQ(result.stepsReplayed, 3);
    EXPECT_EQ(result.pointsSkipped, 3);
    EXPECT_EQ(document.History().StepCount(), 2);
    EXPECT_EQ(document.Record().StepCount(), 2);
    EXPECT_EQ(std::get<WireStrokeStep>(document.Record().Steps()[0]).positions.size(), 1u);
}

TEST(RecordReplay, StopsWhenTheProgressSaysSo) {
    const std::vector<RecordStep> steps(3, StampStep{11, {10, 10}, Point{30, 30}, false});
    RecordingDocument document;
    document.OpenPicture(NamedPicture(48, 48));
    const ReplayResult result = ReplayRecord(
        document, steps, [](std::int32_t done, std::int32_t total) { return done < total - 1; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.stepsReplayed, 2);
    EXPECT_EQ(document.History().StepCount(), 2);
}

} // namespace
