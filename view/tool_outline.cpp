/*
 * Turns a tool size and zoom into a circle box and an optional centre cross, and joins both into
 * one rectangle for repainting. The scaled size is clamped to 1e8 before rounding, so that it fits
 * an int.
 */
#include "view/tool_outline.h"

#include <algorithm>
#include <cmath>

ToolOutlineShape ComputeToolOutline(Point centre, double size, double zoom) {
    ToolOutlineShape shape;
    // Halves round away from zero, as lround does.
    shape.diameter = std::max(5, static_cast<int>(std::lround(std::clamp(size * zoom, 0.0, 1e8))));
    // Integer halves: diameter 21 gives h = 10 and, below, a = 2, so each cross line covers 5
    // pixels.
    const int h = shape.diameter / 2;
    shape.circleBox = {centre.x - h, centre.y - h, centre.x + h, centre.y + h};
    shape.hasCross = shape.diameter > 20;
    if (shape.hasCross) {
        const int a = shape.diameter / 10;
        shape.verticalFrom = {centre.x, centre.y - a};
        shape.verticalTo = {centre.x, centre.y + a + 1};
        shape.horizontalFrom = {centre.x - a, centre.y};
        shape.horizontalTo = {centre.x + a + 1, centre.y};
    }
    return shape;
}

Rect ToolOutlineShape::Bounds() const {
    Rect bounds = circleBox;
    if (hasCross) {
        bounds.left = std::min(bounds.left, horizontalFrom.x);
        bounds.right = std::max(bounds.right, horizontalTo.x);
        bounds.top = std::min(bounds.top, verticalFrom.y);
        bounds.bottom = std::max(bounds.bottom, verticalTo.y);
    }
    return bounds;
}
