#pragma once

#include <algorithm>

// Points and rectangles of the program's integer spaces: the picture's pixels, the zoomed
// picture and the view's client area. All count x from the left and y down from the top;
// which space a value is in is said by the function that takes or returns it. (The picture
// container itself counts its rows from the bottom: it converts at its edge.)

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive, unless a function says its corners are inclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The square of side 2 radius + 1 centred on `centre`.
inline Rect SquareAround(Point centre, int radius) {
    return {centre.x - radius, centre.y - radius, centre.x + radius + 1, centre.y + radius + 1};
}

// What lies in both; empty (possibly with crossed edges) when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

inline Rect Translated(const Rect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
