/*
 * Measures and reworks polylines: length, even samples, smoothing, thinning and densifying. Each
 * function leaves its input alone and returns a new result, so nothing is shared between calls.
 * Resample needs at least one point and a positive spacing; the other functions that take a list
 * accept an empty one.
 */
#include "retouch/course_polyline.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds to `kept` the points after `first` up to `last` that keep the polyline between them
// within `tolerance` of all of its points.
void SimplifyBetween(const std::vector<CoursePoint>& points, std::size_t first, std::size_t last,
                     double tolerance, std::vector<CoursePoint>& kept) {
    double farthest = 0;
    std::size_t at = first;
    const CoursePoint d = UnitDirection(points[first], points[last]);
    for (std::size_t i = first + 1; i < last; ++i) {
        const double off =
            std::abs((points[i].x - points[first].x) * d.y - (points[i].y - points[first].y) * d.x);
        if (off > farthest) {
            farthest = off;
            at = i;
        }
    }
    // With a tolerance of 0 or more only an interior point can exceed it, so `at` lies strictly
    // between the ends, both halves are shorter and the recursion ends.
    if (farthest > tolerance) {
        SimplifyBetween(points, first, at, tolerance, kept);
        SimplifyBetween(points, at, last, tolerance, kept);
    } else {
        // Only the far end is added, as the near one is already in `kept`; a split point thus
        // enters once, from its left half.
        kept.push_back(points[last]);
    }
}

} // namespace

double PolylineLength(const std::vector<CoursePoint>& points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

std::vector<CoursePoint> Resample(const std::vector<CoursePoint>& points, double spacing) {
    std::vector<CoursePoint> samples{points.front()};
    double carried = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CoursePoint a = points[i - 1], b = points[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double at = spacing - carried;
        for (; at <= length; at += spacing)
            samples.push_back({a.x + (b.x - a.x) * at / length, a.y + (b.y - a.y) * at / length});
        // The distance walked since the last sample. With spacing 2 and two segments of length 3,
        // the first gives a sample at 2 and carries 1, so the second gives samples at 1 and 3.
        carried = length - (at - spacing);
    }
    return samples;
}

std::vector<CoursePoint> Smoothed(const std::vector<CoursePoint>& points, int reach) {
    std::vector<CoursePoint> smooth(points.size());
    const auto n = static_cast<std::ptrdiff_t>(points.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        // The window shrinks equally on both sides near an end: with reach 4, point 1 uses one
        // neighbour each side and point 0 only itself.
        const std::ptrdiff_t r = std::min<std::ptrdiff_t>({reach, i, n - 1 - i});
        double x = 0, y = 0, total = 0;
        for (std::ptrdiff_t k = -r; k <= r; ++k) {
            // The 0.01 keeps the divisor above zero when `reach` is 0.
            const double w = std::exp(-0.5 * k * k / (0.25 * reach * reach + 0.01));
            x += w * points[i + k].x;
            y += w * points[i + k].y;
            total += w;
        }
        smooth[i] = {x / total, y / total};
    }
    return smooth;
}

std::vector<CoursePoint> Simplified(const std::vector<CoursePoint>& points, double tolerance) {
    if (points.size() < 2)
        return points;
    std::vector<CoursePoint> kept{points.front()};
    SimplifyBetween(points, 0, points.size() - 1, tolerance, kept);
    return kept;
}

std::vector<CoursePoint> DenseCourse(const std::vector<CoursePoint>& points) {
    if (points.empty())
        return {};
    std::vector<CoursePoint> dense{points.front()};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CoursePoint a = points[i - 1], b = points[i];
        // At least one step, so coincident points do not divide by zero; a length of 2.5 takes 3
        // steps.
        const int steps =
            std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y))));
        for (int s = 1; s <= steps; ++s)
            dense.push_back({a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps});
    }
    return dense;
}

CoursePoint UnitDirection(CoursePoint from, CoursePoint to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    return length > 0 ? CoursePoint{(to.x - from.x) / length, (to.y - from.y) / length}
                      : CoursePoint{1, 0};
}
