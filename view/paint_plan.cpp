/*
 * Plans a paint in display coordinates: the invalid client area is shifted by scroll and margins,
 * clipped to the picture and, above zoom 1, widened to whole blocks; dividing by the zoom then
 * gives the source, and the reverse shift the destination.
 */
#include "view/paint_plan.h"

#include <algorithm>

namespace {

// Rounds toward zero, so it is a floor only from 0 up, which the clip to the picture ensures.
int FloorToMultiple(int value, int k) {
    return value - value % k;
}
int CeilToMultiple(int value, int k) {
    return value % k == 0 ? value : value - value % k + k;
}

// The bands of client area that the picture does not cover.
std::vector<Rect> BackgroundBands(const ViewGeometry& geometry) {
    const Point m = geometry.Margins();
    const int right = m.x + geometry.DisplayWidth();
    const int bottom = m.y + geometry.DisplayHeight();
    const int clientWidth = geometry.ClientWidth();
    const int clientHeight = geometry.ClientHeight();
    std::vector<Rect> bands;
    if (m.x > 0) {
        bands.push_back({0, 0, m.x, clientHeight});
    }
    if (right < clientWidth) {
        bands.push_back({right, 0, clientWidth, clientHeight});
    }
    // The side bands take the full client height, so these span only the picture's width and
    // nothing overlaps.
    if (m.y > 0) {
        bands.push_back({m.x, 0, right, m.y});
    }
    if (bottom < clientHeight) {
        bands.push_back({m.x, bottom, right, clientHeight});
    }
    return bands;
}

} // namespace

PaintPlan PlanPaint(ViewGeometry& geometry, Rect invalid) {
    PaintPlan plan;
    if (!geometry.HasImage()) {
        plan.background.push_back({0, 0, geometry.ClientWidth(), geometry.ClientHeight()});
        return plan;
    }
    geometry.UpdateMargins();
    // These bands are whole, not clipped to `invalid`.
    plan.background = BackgroundBands(geometry);

    // The picture's part of the invalid area, in display coordinates.
    const Point scroll = geometry.Scroll();
    const Point m = geometry.Margins();
    const Rect picture{0, 0, geometry.DisplayWidth(), geometry.DisplayHeight()};
    Rect u = Intersect(Translated(invalid, scroll.x - m.x, scroll.y - m.y), picture);
    if (u.IsEmpty()) {
        return plan;
    }
    const double zoom = geometry.Zoom();
    if (zoom > 1.0) {
        // At zoom 3, display columns 4 to 10 widen to 3 to 12, which divide exactly into image
        // columns 1 to 4.
        const int k = TruncateToInt(zoom);
        u = {FloorToMultiple(u.left, k), FloorToMultiple(u.top, k), CeilToMultiple(u.right, k),
             CeilToMultiple(u.bottom, k)};
    }
    plan.drawsPicture = true;
    plan.display = u;
    plan.source = {TruncateToInt(u.left / zoom), TruncateToInt(u.top / zoom),
                   TruncateToInt(u.right / zoom), TruncateToInt(u.bottom / zoom)};
    plan.destination = Translated(u, m.x - scroll.x, m.y - scroll.y);
    return plan;
}

Rect ImageRectToClientRepaint(const ViewGeometry& geometry, Rect image) {
    // The corners are converted as inclusive pixels, so 1 comes off here in image pixels and goes
    // back on below in client pixels.
    const Rect display =
        geometry.ImageRectToDisplay({image.left, image.top, image.right - 1, image.bottom - 1});
    const Point topLeft = geometry.DisplayToClient({display.left, display.top});
    const Point bottomRight = geometry.DisplayToClient({display.right, display.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x + 1, bottomRight.y + 1};
}
