#pragma once

#include "view/view_coordinates.h"

// The tool outline drawn in place of the cursor, in client coordinates: a circle of the
// tool's size at the current zoom (at least 5 pixels across) and, from 21 pixels up, a small
// cross at its centre. Drawn in exclusive-or, so drawing it twice restores the pixels.
struct ToolOutlineShape {
    int diameter = 0;
    // The circle is inscribed in this box (right and bottom exclusive).
    Rect circleBox;
    bool hasCross = false;
    // Line ends, the second end excluded: (x, y - a) to (x, y + a + 1) and
    // (x - a, y) to (x + a + 1, y).
    Point verticalFrom, verticalTo;
    Point horizontalFrom, horizontalTo;

    // Every pixel the outline may touch, for repainting where it was.
    Rect Bounds() const;
};

// `size` is the tool's size in image pixels; `centre` the pointer's client position.
ToolOutlineShape ComputeToolOutline(Point centre, double size, double zoom);
