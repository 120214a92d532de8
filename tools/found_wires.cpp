/*
 * Numbers the wires of a search, finds the one nearest a point and hands wires to the tool for
 * removal. An index from WireNear fits Drop only until the list changes. RemoveFoundWires does not
 * touch the list.
 */
#include "tools/found_wires.h"

#include "retouch/course_polyline.h"
#include "tools/wire_tool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// From `p` to the nearest point of the segment from `a` to `b`.
double DistanceToSegment(CoursePoint p, CoursePoint a, CoursePoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    // The clamp keeps the nearest point between the ends. Coinciding ends would divide by zero, so
    // they count as one point.
    const double t =
        squared == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToPolyline(CoursePoint p, const std::vector<CoursePoint>& points) {
    // One point makes no segment, and the loop below would leave the distance infinite.
    if (points.size() == 1) {
        return DistanceToSegment(p, points[0], points[0]);
    }
    double nearest = INFINITY;
    for (std::size_t i = 1; i < points.size(); ++i) {
        nearest = std::min(nearest, DistanceToSegment(p, points[i - 1], points[i]));
    }
    return nearest;
}

} // namespace

void FoundWires::Take(std::vector<FoundWire> wires) {
    entries_.clear();
    entries_.reserve(wires.size());
    for (FoundWire& wire : wires) {
        entries_.push_back({static_cast<int>(entries_.size()) + 1, std::move(wire)});
    }
}

std::optional<std::size_t> FoundWires::WireNear(CoursePoint point, double reach) const {
    std::optional<std::size_t> nearest;
    double nearestDistance = reach;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].wire.points.empty()) {
            continue;
        }
        const double distance = DistanceToPolyline(point, entries_[i].wire.points);
        // The first wire may lie exactly at the reach; a later one must be strictly nearer, so a
        // tie keeps the earlier.
        if (distance <= nearestDistance && (!nearest || distance < nearestDistance)) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

FoundWire FoundWires::Drop(std::size_t index) {
    // at() throws on a bad index before anything has changed.
    FoundWire wire = std::move(entries_.at(index).wire);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return wire;
}

void RemoveFoundWires(WireTool& tool, const std::vector<FoundWire>& wires) {
    std::vector<std::vector<CoursePoint>> courses;
    std::vector<double> widths;
    // Course and width belong together by index.
    for (const FoundWire& wire : wires) {
        courses.push_back(DenseCourse(wire.points));
        widths.push_back(wire.width);
    }
    tool.OnToolRemoveAlong(courses, widths);
}
