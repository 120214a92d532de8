/*
 * Checks the text StepName builds from a step's kind, refined flag, position count and size in
 * pixels.
 */
#include "document/step_info.h"

#include <gtest/gtest.h>

namespace {

TEST(StepName, NamesEachKindOfStep) {
    using Kind = StepInfo::Kind;
    // The rows with a count of 1 matter most: a straight wire then says "position" in the
    // singular, and a stamp leaves the count out.
    const struct {
        StepInfo info;
        const char* name;
    } cases[] = {
        {{Kind::WireStroke, false, 37, 25}, "Wire stroke: 37 positions, 25 px"},
        {{Kind::WireStroke, true, 37, 25}, "Wire stroke (refined): 37 positions, 25 px"},
        {{Kind::StraightWire, false, 1, 9}, "Straight wire: 1 position, 9 px"},
        {{Kind::StraightWire, true, 120, 51}, "Straight wire (refined): 120 positions, 51 px"},
        {{Kind::TracedWire, false, 300, 13}, "Traced wire: 300 positions, 13 px"},
        {{Kind::Stamp, false, 1, 25}, "Stamp: 25 px"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepName(c.info), c.name);
}

} // namespace
