#pragma once

#include "core/geometry.h"
#include "core/image.h"

#include <memory>
#include <vector>

// A wire's course between two points of the picture: its centre line, sub-pixel, traced as the
// cheapest path through a ridge measure (Hessian eigenvalues at a few scales: low along a thin
// line of the wire's shade, dearer where the path crosses the line's direction), computed only
// in a corridor around the two points that widens when the path meets its edge. The ends snap
// to the line within a few pixels. Short stretches where the line is hidden or has the
// background's shade are bridged.

// A point of the picture, top-down, a pixel's centre at integer coordinates.
struct CoursePoint {
    double x = 0;
    double y = 0;
};

struct WireCourse {
    // Whether a thin line joins the two points; when not, `points` is the straight line.
    bool found = false;
    // From the first point to the second, at most one pixel apart; one point when the two
    // are the same.
    std::vector<CoursePoint> points;
};

// Traces from one fixed point to points that change, as the pointer moves: what it measured of
// the picture is kept between traces, so that each further trace costs about its path alone.
// The picture must outlive the tracer and not change while it is used.
class WireCourseTracer {
public:
    // `from` must lie on the picture.
    WireCourseTracer(const CxImage& picture, Point from);
    ~WireCourseTracer();
    WireCourseTracer(WireCourseTracer&&) noexcept;
    WireCourseTracer& operator=(WireCourseTracer&&) noexcept;

    Point From() const;
    // The course from the fixed point to `to`, which must lie on the picture; the same as
    // TraceWireCourse gives.
    WireCourse TraceTo(Point to);
    // The same, for a pointer that moves on from the last point traced to: the last path is
    // kept up to shortly before where it passes nearest `to`, and only the rest is searched.
    WireCourse FollowTo(Point to);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The course from `from` to `to`, both on the picture.
WireCourse TraceWireCourse(const CxImage& picture, Point from, Point to);
