#include "gui/view/device_pixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kRatios[] = {1.0, 1.25, 1.5, 2.0};

TEST(DevicePixels, AtRatioOneEveryConversionIsTheIdentity) {
    const QRect r(3, 4, 17, 9);
    EXPECT_EQ(ToDeviceRect(r, 1.0), r);
    EXPECT_EQ(ToLogicalRect(r, 1.0), r);
    EXPECT_EQ(ToDevicePixel(QPointF(3.7, 4.2), 1.0), QPoint(3, 4));
}

// A device rectangle repainted through logical pixels is covered even when Qt rounds the
// logical rectangle's ends to device pixels the worst way: its start up, its end down.
TEST(DevicePixels, ALogicalRepaintCoversItsDeviceRectangle) {
    for (const double ratio : kRatios) {
        for (int left = 0; left < 8; ++left) {
            for (int width = 1; width < 8; ++width) {
                const QRect device(left, left + 1, width, width + 2);
                const QRect logical = ToLogicalRect(device, ratio);
                const auto start = [ratio](int v) {
                    return static_cast<int>(std::ceil(v * ratio));
                };
                const auto end = [ratio](int v) { return static_cast<int>(std::floor(v * ratio)); };
                const QRect rounded(QPoint(start(logical.left()), start(logical.top())),
                                    QPoint(end(logical.left() + logical.width()) - 1,
                                           end(logical.top() + logical.height()) - 1));
                EXPECT_TRUE(rounded.contains(device)) << ratio << " " << left << " " << width;
            }
        }
    }
}

// Each logical pixel's device pixels: the pixel under its top-left corner is its first.
TEST(DevicePixels, ALogicalRectangleCoversTheDevicePixelsUnderIt) {
    for (const double ratio : kRatios) {
        const QRect logical(5, 7, 3, 2);
        const QRect device = ToDeviceRect(logical, ratio);
        EXPECT_EQ(device.topLeft(), ToDevicePixel(QPointF(5, 7), ratio)) << ratio;
        EXPECT_EQ(device.right() + 1, static_cast<int>(std::ceil(8 * ratio))) << ratio;
        EXPECT_EQ(device.bottom() + 1, static_cast<int>(std::ceil(9 * ratio))) << ratio;
    }
}

} // namespace
