#include "retouch/wire_course.h"

#include <algorithm>
#include <cmath>

// Placeholder until the tracing lands: the straight line, not found.
struct WireCourseTracer::State {
    const CxImage& picture;
    Point from;
};

WireCourseTracer::WireCourseTracer(const CxImage& picture, Point from)
    : state_(std::make_unique<State>(State{picture, from})) {}
WireCourseTracer::~WireCourseTracer() = default;
WireCourseTracer::WireCourseTracer(WireCourseTracer&&) noexcept = default;
WireCourseTracer& WireCourseTracer::operator=(WireCourseTracer&&) noexcept = default;

Point WireCourseTracer::From() const {
    return state_->from;
}

WireCourse WireCourseTracer::TraceTo(Point to) {
    const Point from = state_->from;
    const int n = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    WireCourse course;
    for (int i = 0; i <= n; ++i) {
        const double t = n == 0 ? 0.0 : static_cast<double>(i) / n;
        course.points.push_back({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
    }
    return course;
}

WireCourse TraceWireCourse(const CxImage& picture, Point from, Point to) {
    return WireCourseTracer(picture, from).TraceTo(to);
}
