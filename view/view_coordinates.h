#pragma once

#include <cmath>
#include <limits>

// Points and rectangles of the view's integer spaces (image, display, client). Which space a
// value is in is said by the function that takes or returns it.
struct ViewPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

struct ViewRealPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const ViewRealPoint&, const ViewRealPoint&) = default;
};

// Right and bottom are exclusive unless a function says its corners are inclusive.
struct ViewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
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
