#pragma once

#include "core/image.h"

#include <cstdint>
#include <string>

// The view's notifications to the main window, numbered from the first private message id
// (1025). Coordinates travel multiplied by 100; (0, -1) means there is no point.
enum ViewNotification : int {
    WM_VIEW_ZOOM = 1025,
    WM_VIEW_DISPLAY_POS = 1026,
    WM_VIEW_CLIENT_POS = 1027,
    WM_VIEW_IMAGE_POS = 1028,
    WM_VIEW_INFO_TEXT = 1029,
    WM_VIEW_SCROLL = 1030,
    WM_VIEW_PIXEL_TEXT = 1031,
    WM_VIEW_TOOL_DOWN = 1032,
    WM_VIEW_TOOL_UP = 1033,
};

// A coordinate as it travels: times 100, held to the 32-bit range (a picture wider than
// 21 million pixels would otherwise wrap).
std::int32_t Times100(int value);

// The two 32-bit halves of the zoom factor's IEEE 754 double, low half first.
struct ZoomHalves {
    std::int32_t low = 0;
    std::int32_t high = 0;
    friend bool operator==(const ZoomHalves&, const ZoomHalves&) = default;
};
ZoomHalves SplitZoom(double zoom);
double JoinZoom(ZoomHalves halves);

// "RGB:(r, g, b)" of one pixel.
std::string FormatPixelColour(Rgba colour);
