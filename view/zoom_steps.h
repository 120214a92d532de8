#pragma once

#include <array>
#include <optional>

// The zoom factors Zoom In and Zoom Out step through. The sixth is 0.33, not one third.
inline constexpr std::array<double, 19> kZoomSteps = {0.05, 0.075, 0.1,  0.15, 0.25, 0.33, 0.5,
                                                      0.75, 1.0,   2.0,  3.0,  4.0,  6.0,  8.0,
                                                      10.0, 12.0,  15.0, 20.0, 25.0};
inline constexpr double kMinZoom = kZoomSteps.front();
inline constexpr double kMaxZoom = kZoomSteps.back();

// The zoom after Zoom In from `zoom`: the next step above it (a zoom between two steps goes to
// the upper one, a zoom below the first step to the first). Empty at or above the maximum.
std::optional<double> ZoomInStep(double zoom);

// The zoom after Zoom Out: the step below it, the maximum from above the maximum. Empty at or
// below the minimum.
std::optional<double> ZoomOutStep(double zoom);

// The Fit Image factor for a picture in an area: the smaller of the two ratios, whole when
// above 1 (3.33 gives 3), held to the first and last step.
double FitZoom(int areaWidth, int areaHeight, unsigned imageWidth, unsigned imageHeight);
