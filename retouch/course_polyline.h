#pragma once

#include "retouch/wire_course.h"

#include <vector>

// Polylines of course points (top-down picture pixels), as the wire finder follows, measures
// and hands on a wire's centre line.

// The length of the polyline through `points`.
double PolylineLength(const std::vector<CoursePoint>& points);

// Points `spacing` apart along the polyline, from its first point to (about) its last.
std::vector<CoursePoint> Resample(const std::vector<CoursePoint>& points, double spacing);

// Each point averaged with those within `reach` either side, Gaussian weights; the ends keep
// their place along the line.
std::vector<CoursePoint> Smoothed(const std::vector<CoursePoint>& points, int reach);

// The fewest of the points that keep the polyline within `tolerance` of all of them
// (Douglas-Peucker), the first and the last always kept.
std::vector<CoursePoint> Simplified(const std::vector<CoursePoint>& points, double tolerance);

// The points of the polyline at most one pixel apart, as a stroke along it visits them.
std::vector<CoursePoint> DenseCourse(const std::vector<CoursePoint>& points);

// The unit vector from one point to another, as a point; (1, 0) when they are the same.
CoursePoint UnitDirection(CoursePoint from, CoursePoint to);
