#pragma once

#include "retouch/course_polyline.h"
#include "retouch/line_response.h"
#include "retouch/wire_course.h"

#include <numbers>
#include <optional>
#include <vector>

// The ridges of a LineResponse joined into chains, for finding wires: each chain follows one
// line from cell to cell along its direction, stepping over gaps of up to two cells where the
// line fades or another crosses it, and chains that run on in line with each other across a
// longer gap (a crossing, a stretch hidden behind a branch) are joined into one.

struct RidgeChain {
    // The line's centre, sub-cell, in top-down picture pixels (not cells), in order along it.
    std::vector<CoursePoint> points;
    bool light = false;
};

// The chains, joined across gaps of up to `longestGap` pixels; pieces of a few pixels, which
// texture leaves everywhere, are dropped before joining. Reports progress from `from` to `to`
// while it follows the ridges; none when the progress callback says stop.
std::optional<std::vector<RidgeChain>> ChainRidges(const LineResponse& response, double longestGap,
                                                   const FindProgress& progress, double from,
                                                   double to);

// Which chains join into one, in order along it, and which of them run backwards.
struct ChainPart {
    std::size_t chain;
    bool reversed;
};
// How closely two ends must run on in line to be joined: the direction at an end is that of
// the chord over `endReach` pixels; the ends face each other, and the gap, within `turn`
// (radians); each end lies within `offset` pixels plus `offsetPerPixel` of the gap of the
// other's line; and, when given, `sameLine` says so of the two chains.
struct JoinTolerance {
    double endReach = 20;
    double turn = 15.0 * std::numbers::pi / 180;
    double offset = 1.5;
    double offsetPerPixel = 0.05;
    bool (*sameLine)(const RidgeChain&, const RidgeChain&) = nullptr;
};
std::vector<std::vector<ChainPart>> JoinOrder(const std::vector<RidgeChain>& chains,
                                              double longestGap,
                                              const JoinTolerance& tolerance = {});
