/*
 * Checks the steps through the ascending table of zooms and the zoom that fits a picture into an
 * area. A step gives the table's next zoom in its direction, or nothing at the end.
 */
#include "view/zoom_steps.h"

#include <gtest/gtest.h>

TEST(ZoomSteps, ZoomIn) {
    const struct {
        double from;
        std::optional<double> to;
    } cases[] = {
        {0.4, 0.5},    {5.0, 6.0},   {1.0, 2.0},           {0.33, 0.5},          {20.5, 25.0},
        {0.05, 0.075}, {0.01, 0.05}, {25.0, std::nullopt}, {30.0, std::nullopt},
    };
    // A zoom between two steps goes to the next one up, so 0.4 gives 0.5; one below the table goes
    // to its first step.
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomInStep(c.from), c.to) << c.from;
    }
}

TEST(ZoomSteps, ZoomOut) {
    const struct {
        double from;
        std::optional<double> to;
    } cases[] = {
        {0.4, 0.33},  {5.0, 4.0},   {1.0, 0.75},          {25.0, 20.0},
        {0.06, 0.05}, {30.0, 25.0}, {0.05, std::nullopt}, {0.03, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomOutStep(c.from), c.to) << c.from;
    }
}

TEST(ZoomSteps, EachStepLeadsToItsNeighbours) {
    ASSERT_EQ(kZoomSteps.size(), 19u);
    EXPECT_EQ(kZoomSteps[5], 0.33);
    for (std::size_t i = 0; i + 1 < kZoomSteps.size(); ++i) {
        EXPECT_LT(kZoomSteps[i], kZoomSteps[i + 1]);
        EXPECT_EQ(ZoomInStep(kZoomSteps[i]), kZoomSteps[i + 1]);
        EXPECT_EQ(ZoomOutStep(kZoomSteps[i + 1]), kZoomSteps[i]);
    }
}

TEST(ZoomSteps, FitZoom) {
    const struct {
        int areaWidth, areaHeight;
        unsigned width, height;
        double expected;
    } cases[] = {
        {1000, 700, 300, 200, 3.0}, {800, 600, 4000, 3000, 0.2},    {800, 700, 100000, 10, 0.05},
        {500, 500, 100, 100, 5.0},  {100000, 100000, 10, 10, 25.0}, {800, 600, 800, 600, 1.0},
        {800, 600, 1000, 600, 0.8},
    };
    // The smaller ratio decides. 1000 / 300 = 3.33 drops to 3, but 0.8 stays although it is no
    // step; the result is held between 0.05 and 25.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(FitZoom(c.areaWidth, c.areaHeight, c.width, c.height), c.expected)
            << c.width << "x" << c.height << " in " << c.areaWidth << "x" << c.areaHeight;
    }
}
