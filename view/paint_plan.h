#pragma once

#include "view/view_geometry.h"

#include <vector>

// What one paint of the view draws, in client coordinates: the picture's source rectangle
// (image pixels, right and bottom exclusive) stretched onto the destination, and the
// background bands around the picture. The paint draws from the container's rows directly.
struct PaintPlan {
    bool drawsPicture = false;
    Rect destination;
    // The destination in display coordinates.
    Rect display;
    Rect source;
    std::vector<Rect> background;
};

// The plan for repainting `invalid` (client coordinates). It recomputes the margins first, as
// every paint does. Above zoom 1 the picture part is widened to whole display blocks, so no
// pixel is ever drawn partly. Without an image the whole client area is background.
PaintPlan PlanPaint(ViewGeometry& geometry, Rect invalid);

// The client rectangle to repaint for a changed image rectangle (right and bottom exclusive):
// the display blocks of those pixels.
Rect ImageRectToClientRepaint(const ViewGeometry& geometry, Rect image);
