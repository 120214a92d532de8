/*
 * Finds the neighbour of a zoom by scanning the ascending step table, and computes the fit factor
 * from sizes alone, so a fitted zoom may lie between steps.
 */
#include "view/zoom_steps.h"

#include <algorithm>
#include <cmath>

std::optional<double> ZoomInStep(double zoom) {
    if (zoom >= kMaxZoom) {
        return std::nullopt;
    }
    if (zoom < kMinZoom) {
        return kMinZoom;
    }
    std::size_t below = kZoomSteps.size() - 1;
    // The checks above guarantee a stop by index 0 and keep below + 1 inside the table.
    while (kZoomSteps[below] > zoom) {
        --below;
    }
    return kZoomSteps[below + 1];
}

std::optional<double> ZoomOutStep(double zoom) {
    if (zoom <= kMinZoom) {
        return std::nullopt;
    }
    if (zoom > kMaxZoom) {
        return kMaxZoom;
    }
    std::size_t above = 1;
    // For 0.3 this stops at 0.33, so 0.25 is returned.
    while (kZoomSteps[above] < zoom) {
        ++above;
    }
    return kZoomSteps[above - 1];
}

double FitZoom(int areaWidth, int areaHeight, unsigned imageWidth, unsigned imageHeight) {
    if (imageWidth == 0 || imageHeight == 0) {
        return 1.0;
    }
    double zoom = std::min(static_cast<double>(areaWidth) / imageWidth,
                           static_cast<double>(areaHeight) / imageHeight);
    if (zoom > 1.0) {
        zoom = std::trunc(zoom);
    }
    // An area of zero width gives ratio 0, raised here to 0.05.
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}
