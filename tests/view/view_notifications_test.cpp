/*
 * Checks how a zoom and coordinates are put into integers, and the text of a pixel's colour.
 */
#include "view/view_notifications.h"

#include <gtest/gtest.h>

TEST(ViewNotifications, ZoomTravelsAsTheHalvesOfItsDouble) {
    EXPECT_EQ(SplitZoom(1.5), (ZoomHalves{0, 1073217536}));
    EXPECT_EQ(SplitZoom(1.0), (ZoomHalves{0, 1072693248}));
    for (double zoom : {0.05, 0.075, 0.33, 1.0, 1.5, 0.27, 25.0}) {
        EXPECT_EQ(JoinZoom(SplitZoom(zoom)), zoom);
    }
    // 0.05 has bits in both halves, including the low half's top bit.
    const ZoomHalves small = SplitZoom(0.05);
    // The double is 3FA99999 9999999A in hex; joining must not spread the low half's top bit into
    // the high half.
    EXPECT_NE(small.low, 0);
    EXPECT_EQ(JoinZoom(small), 0.05);
}

TEST(ViewNotifications, PixelColourText) {
    EXPECT_EQ(FormatPixelColour({255, 0, 0, 255}), "RGB:(255, 0, 0)");
    EXPECT_EQ(FormatPixelColour({1, 20, 130, 0}), "RGB:(1, 20, 130)");
}

TEST(ViewNotifications, CoordinatesTravelTimes100HeldToTheRange) {
    EXPECT_EQ(Times100(175), 17500);
    EXPECT_EQ(Times100(-3), -300);
    // 3000000000 is beyond an int, so it stops at the limit.
    EXPECT_EQ(Times100(30'000'000), 2147483647);
    EXPECT_EQ(Times100(-30'000'000), -2147483647 - 1);
}
