#include "tests/gui/tools/tools_test_support.h"

namespace {

using WireTest = ToolsTest;

TEST_F(WireTest, ADragIsUndoneByOneUndo) {
    Open(WirePicture(120, 120, 60));
    const CxImage original = Picture();
    ASSERT_EQ(options_.ToolType, 1);
    Stroke({{60, 30}, {60, 45}, {61, 60}, {60, 75}});
    EXPECT_EQ(document_.History().RecordCount(), 4);
    EXPECT_EQ(document_.History().StepCount(), 1);
    EXPECT_EQ(document_.ModificationCount(), 1);
    for (int y : {30, 45, 60, 75}) {
        EXPECT_NE(At(Picture(), 60, y), kWire) << y;
    }
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(SamePixels(Picture(), original));
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
}

} // namespace
