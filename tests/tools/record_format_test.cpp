/*
 * Checks the text form of a retouching record: a header line, then one JSON line for each step or
 * move of the current point. One test writes a record, parses it and compares the two; the others
 * build text by hand from a valid header and a step template, so that each can spoil or cut one
 * detail. ParseRecord returns an empty result and fills the error text when it refuses a record,
 * which is why successful parses print that text if they fail.
 */
#include "tools/record_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHeader = "{\"format\":\"mendora-retouching\",\"version\":1}\n";

// Leaves the size, positions and optional lists to the caller, whose text must be bare JSON
// members without a trailing comma.
std::string Wire(const std::string& fields) {
    return "{\"step\":\"wire\",\"kind\":\"stroke\",\"refined\":false,\"seed\":1," + fields + "}\n";
}

TEST(RecordFormat, ReadsBackWhatItWritesExactly) {
    RetouchingRecord record;
    // Values at the edges: the largest 32-bit seed, a negative coordinate, and floats so small and
    // large that a fixed number of decimals would lose them. The renewal 1 is an index into the
    // two positions.
    record.Add(WireStrokeStep{StepInfo::Kind::TracedWire,
                              true,
                              4294967295u,
                              {{{3, 4}, 9, {0.1f, -7.3e-5f}}, {{-2, 5}, 11, {1e30f, 3.0f}}},
                              {1}});
    record.Add(StampStep{101, {1, 2}, std::nullopt, true});
    record.Add(StampStep{11, {0, 0}, Point{5, 6}, false});
    // Leaves the current point before the third step, so the parsed record must keep a step that
    // is undone.
    record.MoveTo(2);
    std::string text = RecordHeaderLine(RecordedPicture{"/a \"b\".png", 640, 480, "f00d"});
    for (const RecordStep& step : record.Steps())
        text += RecordStepLine(step);
    // Has to follow the steps: a current point beyond the steps read so far is refused, as the
    // table of bad records shows.
    text += RecordCurrentLine(2);

    std::string error;
    const auto parsed = ParseRecord(text, error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_TRUE(parsed->picture);
    EXPECT_EQ(parsed->picture->path, "/a \"b\".png");
    EXPECT_EQ(parsed->picture->width, 640);
    EXPECT_EQ(parsed->picture->fingerprint, "f00d");
    EXPECT_EQ(parsed->record.Current(), 2);
    ASSERT_EQ(parsed->record.StepCount(), 3);
    // Comparing the written lines covers the fields of every step kind at once, but would miss a
    // loss that writing repeats each time, hence the direct checks of the floats below.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RecordStepLine(parsed->record.Steps()[i]), RecordStepLine(record.Steps()[i]));
    const auto& wire = std::get<WireStrokeStep>(parsed->record.Steps()[0]);
    EXPECT_EQ(wire.positions[0].direction.dx, 0.1f);
    EXPECT_EQ(wire.positions[0].direction.dy, -7.3e-5f);
    EXPECT_EQ(wire.positions[1].size, 11);
    EXPECT_EQ(wire.renewals, std::vector<std::size_t>{1});
}

// The step under way when the program was killed is cut short; the steps before it count.
TEST(RecordFormat, LeavesOutALastLineCutShort) {
    const std::string full = kHeader + Wire("\"size\":9,\"positions\":[[1,2]]");
    std::string error;
    // The 30 characters end right after "kind":"stroke", with no closing brace or newline, as an
    // interrupted write would leave them.
    const auto parsed = ParseRecord(full + full.substr(kHeader.size(), 30), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->record.StepCount(), 1);
}

// A new step after Undo discards the steps after the current point, as the history does.
TEST(RecordFormat, AStepAfterTheCurrentPointDiscardsTheStepsAfterIt) {
    const std::string step = Wire("\"size\":9,\"positions\":[[1,2]]");
    std::string error;
    // Of three steps the current point keeps one, and the step after it becomes the second, so
    // both the count and the current point end at 2.
    const auto parsed =
        ParseRecord(kHeader + step + step + step + "{\"current\":1}\n" + step, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->record.StepCount(), 2);
    EXPECT_EQ(parsed->record.Current(), 2);
}

TEST(RecordFormat, RefusesBadRecordsSayingWhereAndWhy) {
    // Most cases spoil one detail of a valid line, often just past a limit: seed 4294967296 is one
    // more than 32 bits hold, and with two positions a renewal can only be 1, so 0 is refused. The
    // million open brackets must end in an ordinary error despite their nesting, and the 5 MiB
    // line must be refused for its length.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the record is empty"},
        {"garbage\n", "line 1: the line is not JSON"},
        {"{\"format\":\"other\",\"version\":1}\n", "line 1: this is not a Mendora"},
        {"{\"format\":\"mendora-retouching\",\"version\":2}\n", "version 2, made by a newer"},
        {"{\"format\":\"mendora-retouching\",\"version\":\"1\"}\n", "\"version\" is not a whole"},
        {std::string(1 << 20, '[') + "\n", "line 1: the line is not JSON"},
        {kHeader + Wire("\"size\":9,\"positions\":[[1,2],[2,2]],\"sizes\":[[1,7],[0,9]]"),
         "\"sizes\" is not in the order of the positions"},
        {kHeader + "[1,2]\n", "line 2: the line is not a JSON object"},
        {kHeader + "{\"step\":\"brush\"}\n", "neither a \"wire\" nor a \"stamp\""},
        {kHeader + Wire("\"size\":53,\"positions\":[[1,2]]"), "\"size\" is out of range 5..51"},
        {kHeader + Wire("\"size\":8,\"positions\":[[1,2]]"), "\"size\" 8 is not odd"},
        {kHeader + Wire("\"size\":9,\"positions\":[]"), "\"positions\" is not a list"},
        {kHeader + Wire("\"size\":9,\"positions\":[[1,2,3]]"), "a position is not [x, y]"},
        {kHeader + Wire("\"size\":9,\"positions\":[[1,99999999999]]"), "\"y\" is out of range"},
        {kHeader + Wire("\"size\":9,\"positions\":[[1,2]],\"sizes\":[[1,9]]"), "\"sizes\" is out"},
        {kHeader + Wire("\"size\":9,\"positions\":[[1,2],[2,2]],\"renewals\":[0]"),
         "\"renewals\" is out of range 1..1"},
        {kHeader + Wire("\"size\":9,\"positions\":[[1,2],[2,2],[3,2]],\"renewals\":[2,1]"),
         "\"renewals\" is not in the order of the positions"},
        {kHeader + Wire("\"size\":9,\"positions\":[[1,2.5]]"), "\"y\" is not a whole number"},
        {kHeader + "{\"step\":\"wire\",\"kind\":\"stroke\",\"size\":9,\"refined\":false,"
                   "\"seed\":4294967296,\"positions\":[[1,2]]}\n",
         "\"seed\" is out of range"},
        {kHeader + "{\"step\":\"stamp\",\"size\":25,\"colourCorrection\":true}\n",
         "\"target\" is missing"},
        {kHeader + "{\"step\":\"stamp\",\"size\":25,\"colourCorrection\":1,\"target\":[1,2]}\n",
         "\"colourCorrection\" is not true or false"},
        {kHeader + "{\"current\":1}\n", "line 2: \"current\" is out of range 0..0"},
        {kHeader + std::string(5 << 20, ' ') + "x\n", "longer than 4 MiB"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseRecord(c.text, error)) << c.error;
        // Only a fragment is looked for, so a case without "line N:" in its text checks the reason
        // but not the place.
        EXPECT_NE(error.find(c.error), std::string::npos) << error << " / " << c.error;
    }
}

} // namespace
