#pragma once

#include "core/geometry.h"

#include <cmath>
#include <limits>

// The view's spaces (image, display, client) use the integer points and rectangles of
// core/geometry.h; a rectangle's corners are inclusive where a function says so. A point of
// the image between pixels:
struct ViewRealPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const ViewRealPoint&, const ViewRealPoint&) = default;
};

// Truncation toward zero, held to the int range so that an absurd zoom or coordinate can
// never make an undefined conversion.
inline int TruncateToInt(double value) {
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::trunc(value < kMin ? kMin : value > kMax ? kMax : value));
}
