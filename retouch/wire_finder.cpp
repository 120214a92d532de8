#include "retouch/wire_finder.h"

#include "retouch/course_polyline.h"
#include "retouch/ridge_chains.h"
#include "retouch/wire_measure.h"
#include "retouch/wire_rulings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// Smaller than this either way, no wire can be told from texture.
constexpr int kSmallestSide = 16;
// More pixels than this is not a picture but a mistake; its search would not end in time.
constexpr std::int64_t kMostPixels = std::int64_t{1} << 32;
// Chains are joined across gaps of up to this many pixels; wires found, across this share of
// the picture's shorter side, and where their ends run on in line closely (the chords over 60
// pixels within 3 degrees, two pixels apart across the gap and a little more across a longer
// one), across this larger share: a faint wire may not show against the sky for long.
constexpr double kLongestGap = 24;
constexpr double kLongestHiddenShare = 0.35;
constexpr double kLongestStraightShare = 0.6;
const JoinTolerance kStraightJoin{60, 3.0 * std::numbers::pi / 180, 2.0, 0.01};
// Ends that run on in line more loosely are joined across that longer share too when both
// finds lie within kMostOffParabola pixels of one parabola, as the two ends of a sagging wire
// do.
constexpr double kMostOffParabola = 1.5;
bool OnOneParabola(const RidgeChain& a, const RidgeChain& b);
const JoinTolerance kSaggingJoin{60, 20.0 * std::numbers::pi / 180, 2.0, 0.1, OnOneParabola};
// A wire is at least this long, and crosses at least the picture's shorter side divided by
// kShortestShare (a quarter of it): texture, lettering and the outlines of things leave
// shorter lines everywhere, along an edge of the picture too.
constexpr double kShortestWire = 40;
constexpr double kShortestShare = 4;
// Parts of a wire this long, or of a wire's shortest length divided by kPartsOfAWire, are
// measured; where texture breaks the line, they join into whole wires once measured. On a
// large picture texture leaves many short lines that would cost their measure for nothing.
constexpr double kShortestPart = 30;
constexpr double kPartsOfAWire = 4;
// A find lying within kNear pixels of a longer one over kMostOverlap of its length is the
// same line seen twice.
constexpr int kNear = 3;
constexpr double kMostOverlap = 0.7;
// A wire's end this close to the picture's edge runs out of it. One that runs out at one end
// only crosses at least this share of the picture's shorter side: a tripod's leg, a pole or
// the outline of a thing standing in the picture runs out at one side too.
constexpr int kEdgeReach = 8;
constexpr double kOneEndShare = 0.3;
// A course traced on from a wire's end strays from the end's line by at most this many
// pixels, and this share of the distance along it.
constexpr double kLeastStray = 2;
constexpr double kStrayShare = 0.08;
// The direction at a wire's end is that of the chord over this many pixels.
constexpr double kEndChord = 20;
// The centre line's points are kept within this many pixels of the course.
constexpr double kTolerance = 0.3;
// The share of the work done when each stage begins: the line measure, following its ridges,
// measuring the chains across, tracing the wires' ends on to the edge (first the short
// stretches left to it, then the rest).
constexpr double kChaining = 0.7;
constexpr double kMeasuring = 0.8;
constexpr double kTracing = 0.95;
constexpr double kTracingOn = 0.975;
// A find whose end is traced on to the edge runs out of the picture when what is traced is at
// most this share of its length: the line it measured is most of it, not the tracer's
// course along a tower's leg or a lattice.
constexpr double kShortTraceShare = 0.2;

// The direction of `points` over the chord of kEndChord pixels from its first point (or its
// last, going backwards).
CoursePoint EndDirection(const std::vector<CoursePoint>& points, bool last) {
    const CoursePoint tip = last ? points.back() : points.front();
    CoursePoint inner = tip;
    for (std::size_t k = 1;
         k < points.size() && std::hypot(inner.x - tip.x, inner.y - tip.y) < kEndChord; ++k)
        inner = last ? points[points.size() - 1 - k] : points[k];
    return UnitDirection(inner, tip);
}

// Points a pixel apart across the gap between the end of `before` and the start of `after`,
// added to `before`: a curve leaving and meeting both in their directions (a cubic), which
// follows a sagging wire where a straight line would cut its curve.
void Bridge(std::vector<CoursePoint>& before, const std::vector<CoursePoint>& after) {
    const CoursePoint a = before.back(), b = after.front();
    const double gap = std::hypot(b.x - a.x, b.y - a.y);
    if (gap < 2)
        return;
    const CoursePoint out = EndDirection(before, true);
    const CoursePoint in = EndDirection(after, false); // points back, away from the gap
    const auto steps = static_cast<int>(gap);
    for (int i = 1; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
        const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
        before.push_back({h00 * a.x + h10 * gap * out.x + h01 * b.x - h11 * gap * in.x,
                          h00 * a.y + h10 * gap * out.y + h01 * b.y - h11 * gap * in.y});
    }
}

// Whether the points of both chains lie within kMostOffParabola of one parabola, fitted by
// least squares across the line between their farthest ends.
bool OnOneParabola(const RidgeChain& a, const RidgeChain& b) {
    CoursePoint from = a.points.front(), to = b.points.front();
    for (const CoursePoint p : {a.points.front(), a.points.back()})
        for (const CoursePoint q : {b.points.front(), b.points.back()})
            if (std::hypot(q.x - p.x, q.y - p.y) > std::hypot(to.x - from.x, to.y - from.y)) {
                from = p;
                to = q;
            }
    const CoursePoint e = UnitDirection(from, to);
    std::vector<std::pair<double, double>> across; // along the line, off it
    for (const auto* chain : {&a, &b})
        for (const CoursePoint p : chain->points)
            across.emplace_back((p.x - from.x) * e.x + (p.y - from.y) * e.y,
                                (p.y - from.y) * e.x - (p.x - from.x) * e.y);
    // The normal equations of v = c0 + c1 u + c2 u², u scaled to about 1 to keep them sound.
    const double scale = std::max(std::hypot(to.x - from.x, to.y - from.y), 1.0);
    std::array<std::array<double, 4>, 3> m{};
    for (const auto& [along, off] : across) {
        const double u = along / scale;
        const std::array<double, 3> powers = {1, u, u * u};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += powers[r] * powers[c];
            m[r][3] += powers[r] * off;
        }
    }
    for (int pivot = 0; pivot < 3; ++pivot) {
        if (std::abs(m[pivot][pivot]) < 1e-12)
            return false;
        for (int r = 0; r < 3; ++r) {
            if (r == pivot)
                continue;
            const double f = m[r][pivot] / m[pivot][pivot];
            for (int c = pivot; c < 4; ++c)
                m[r][c] -= f * m[pivot][c];
        }
    }
    const double c0 = m[0][3] / m[0][0], c1 = m[1][3] / m[1][1], c2 = m[2][3] / m[2][2];
    return std::all_of(across.begin(), across.end(), [&](const auto& point) {
        const double u = point.first / scale;
        return std::abs(point.second - (c0 + c1 * u + c2 * u * u)) <= kMostOffParabola;
    });
}

// The finds joined where one runs on from another: across a crossing, which the chains could
// not pass where the line measure there turned to the crossing line's, and across a stretch
// where the wire does not show (against ground of its own shade).
std::vector<FoundWire> Joined(std::vector<FoundWire> wires, double longestGap,
                              const JoinTolerance& tolerance = {}) {
    std::vector<RidgeChain> chains;
    for (const FoundWire& w : wires)
        chains.push_back({DenseCourse(w.points), w.polarity == LinePolarity::Light});
    std::vector<FoundWire> joined;
    for (const auto& run : JoinOrder(chains, longestGap, tolerance)) {
        std::vector<CoursePoint> points;
        double weighted = 0;
        for (const ChainPart& part : run) {
            auto& dense = chains[part.chain].points;
            if (part.reversed)
                std::reverse(dense.begin(), dense.end());
            weighted += wires[part.chain].width * dense.size();
            if (!points.empty())
                Bridge(points, dense);
            points.insert(points.end(), dense.begin(), dense.end());
        }
        FoundWire wire;
        wire.polarity = wires[run.front().chain].polarity;
        wire.width = weighted / static_cast<double>(points.size());
        wire.points = Simplified(points, kTolerance);
        joined.push_back(std::move(wire));
    }
    return joined;
}

// Keeps the finds, longest first, that do not lie along a longer one.
std::vector<FoundWire> WithoutRepeats(std::vector<FoundWire> wires) {
    std::vector<double> lengths;
    for (const FoundWire& w : wires)
        lengths.push_back(PolylineLength(w.points));
    std::vector<std::size_t> order(wires.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
    auto key = [](int x, int y) { return (static_cast<std::int64_t>(y) << 32) ^ (x & 0xffffffff); };
    std::unordered_set<std::int64_t> covered;
    std::vector<FoundWire> kept;
    for (const std::size_t i : order) {
        const std::vector<CoursePoint> dense = DenseCourse(wires[i].points);
        std::size_t near = 0;
        for (const CoursePoint p : dense)
            near += covered.contains(
                key(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))));
        if (near > kMostOverlap * dense.size())
            continue;
        for (const CoursePoint p : dense)
            for (int dy = -kNear; dy <= kNear; ++dy)
                for (int dx = -kNear; dx <= kNear; ++dx)
                    covered.insert(key(static_cast<int>(std::lround(p.x)) + dx,
                                       static_cast<int>(std::lround(p.y)) + dy));
        kept.push_back(std::move(wires[i]));
    }
    return kept;
}

// Leaves out the finds that are the ground between two lines: a strip of sky between a dark
// wire and a dark roof below it is a lighter line, which runs beside the narrower wire of the
// other polarity over most of its length.
std::vector<FoundWire> WithoutGapsBetween(std::vector<FoundWire> wires) {
    auto key = [](int x, int y) { return (static_cast<std::int64_t>(y) << 32) ^ (x & 0xffffffff); };
    std::unordered_map<std::int64_t, std::vector<std::size_t>> owners;
    std::vector<std::vector<CoursePoint>> dense;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        dense.push_back(DenseCourse(wires[i].points));
        for (const CoursePoint p : dense.back()) {
            auto& list =
                owners[key(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)))];
            if (list.empty() || list.back() != i)
                list.push_back(i);
        }
    }
    std::vector<FoundWire> kept;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const int reach = static_cast<int>(std::ceil(wires[i].width / 2 + kNear + 1));
        std::size_t beside = 0;
        for (const CoursePoint p : dense[i]) {
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const auto it = owners.find(key(static_cast<int>(std::lround(p.x)) + dx,
                                                    static_cast<int>(std::lround(p.y)) + dy));
                    if (it == owners.end())
                        continue;
                    for (const std::size_t j : it->second)
                        found = found || (wires[j].polarity != wires[i].polarity &&
                                          wires[j].width < wires[i].width);
                }
            beside += found;
        }
        if (beside <= kMostOverlap * dense[i].size())
            kept.push_back(std::move(wires[i]));
    }
    return kept;
}

// How far along `d` from `tip` the picture's edge lies, or a large number when `d` is nil.
double ToEdge(CoursePoint tip, CoursePoint d, int width, int height) {
    double reach = 1e9;
    if (d.x > 1e-6)
        reach = std::min(reach, (width - 1 - tip.x) / d.x);
    if (d.x < -1e-6)
        reach = std::min(reach, -tip.x / d.x);
    if (d.y > 1e-6)
        reach = std::min(reach, (height - 1 - tip.y) / d.y);
    if (d.y < -1e-6)
        reach = std::min(reach, -tip.y / d.y);
    return reach;
}

// Whether a course traced on from a wire's end at `tip`, leaving it in direction `d`, runs on
// as the wire would: within a few pixels of the straight line, and a little more farther on,
// where a sagging wire bends away. A course that turns off along another line is not the
// wire's.
bool RunsOn(const std::vector<CoursePoint>& course, CoursePoint tip, CoursePoint d) {
    return std::all_of(course.begin(), course.end(), [&](CoursePoint p) {
        const double along = (p.x - tip.x) * d.x + (p.y - tip.y) * d.y;
        const double across = std::abs((p.x - tip.x) * d.y - (p.y - tip.y) * d.x);
        return across <= kLeastStray + kStrayShare * std::max(along, 0.0);
    });
}

// The wires' ends traced on to the picture's edge, where the line went on too faint to be
// measured across (over ground nearly of its own shade, through grass): the wire's course
// (TraceWireCourse) from the end to where the edge lies along the end's direction, when a
// thin line joins them and the edge is at most `longest` away, and at most `share` of the
// wire's length. Reports progress from `from` to `to` before each wire; false when the
// callback says stop.
bool TraceToEdges(const CxImage& picture, std::vector<FoundWire>& wires, double longest,
                  double share, const FindProgress& progress, double from, double to) {
    const int width = picture.Width(), height = picture.Height();
    auto pixel = [&](double x, double y) {
        return Point{std::clamp(static_cast<int>(std::lround(x)), 0, width - 1),
                     std::clamp(static_cast<int>(std::lround(y)), 0, height - 1)};
    };
    for (std::size_t w = 0; w < wires.size(); ++w) {
        if (progress && !progress(from + (to - from) * w / wires.size()))
            return false;
        FoundWire& wire = wires[w];
        std::vector<CoursePoint> points = DenseCourse(wire.points);
        const double farthest = std::min(longest, share * PolylineLength(wire.points));
        for (const bool last : {false, true}) {
            const CoursePoint tip = last ? points.back() : points.front();
            CoursePoint inner = tip;
            for (std::size_t k = 1;
                 k < points.size() && std::hypot(inner.x - tip.x, inner.y - tip.y) < kEndChord; ++k)
                inner = last ? points[points.size() - 1 - k] : points[k];
            const CoursePoint d = UnitDirection(inner, tip);
            const double reach = ToEdge(tip, d, width, height);
            if (reach <= kEdgeReach || reach > farthest)
                continue;
            const WireCourse course = TraceWireCourse(
                picture, pixel(tip.x, tip.y), pixel(tip.x + reach * d.x, tip.y + reach * d.y));
            if (!course.found || course.points.size() < 2 || !RunsOn(course.points, tip, d))
                continue;
            if (last)
                points.insert(points.end(), course.points.begin() + 1, course.points.end());
            else
                points.insert(points.begin(), course.points.rbegin(), course.points.rend() - 1);
        }
        wire.points = Simplified(points, kTolerance);
    }
    return true;
}

// The finds that look like wires strung across the scene: those that run out of the picture
// at both ends, or at one end and cross kOneEndShare of it, taken on to its edge, and those
// that cross half of it. A thin line that begins and ends inside the picture, and is shorter,
// is most often a part of a thing: a tripod's leg, a mast, a window's frame.
std::vector<FoundWire> RunningOut(std::vector<FoundWire> wires, int width, int height) {
    const double half = 0.5 * std::min(width, height);
    auto beyond = [&](CoursePoint p) {
        return std::min({p.x, p.y, width - 1 - p.x, height - 1 - p.y});
    };
    std::vector<FoundWire> kept;
    for (FoundWire& wire : wires) {
        auto& points = wire.points;
        int out = 0;
        for (const bool last : {false, true}) {
            CoursePoint& tip = last ? points.back() : points.front();
            // The direction over the last ten pixels or more.
            CoursePoint inner = tip;
            for (std::size_t k = 1;
                 k < points.size() && std::hypot(inner.x - tip.x, inner.y - tip.y) < 10; ++k)
                inner = last ? points[points.size() - 1 - k] : points[k];
            if (beyond(tip) > kEdgeReach)
                continue;
            ++out;
            // On along the line to the edge, which the measure across could not reach.
            const CoursePoint d = UnitDirection(inner, tip);
            for (int step = 0; step < 4 * kEdgeReach && beyond(tip) > 0; ++step)
                tip = {tip.x + 0.25 * d.x, tip.y + 0.25 * d.y};
            tip = {std::clamp(tip.x, 0.0, width - 1.0), std::clamp(tip.y, 0.0, height - 1.0)};
        }
        const double length = PolylineLength(points);
        if (out == 2 || (out == 1 && length >= kOneEndShare * std::min(width, height)) ||
            length >= half)
            kept.push_back(std::move(wire));
    }
    return kept;
}

} // namespace

WireFinding FindWires(const CxImage& picture, const FindProgress& progress) {
    WireFinding finding;
    if (!picture.HasPixels() || picture.Width() < kSmallestSide ||
        picture.Height() < kSmallestSide) {
        finding.outcome = FindOutcome::TooSmall;
        return finding;
    }
    if (std::int64_t{picture.Width()} * picture.Height() > kMostPixels) {
        finding.outcome = FindOutcome::TooLarge;
        return finding;
    }
    try {
        std::vector<RidgeChain> chains;
        {
            LineResponse response;
            if (!MeasureLineResponse(picture, response, progress, 0.0, kChaining)) {
                finding.outcome = FindOutcome::Cancelled;
                return finding;
            }
            auto followed = ChainRidges(response, kLongestGap, progress, kChaining, kMeasuring);
            if (!followed) {
                finding.outcome = FindOutcome::Cancelled;
                return finding;
            }
            chains = std::move(*followed);
        }
        const double shortest =
            std::max(kShortestWire, std::min(picture.Width(), picture.Height()) / kShortestShare);
        const double shortestPart = std::max(kShortestPart, shortest / kPartsOfAWire);
        std::vector<FoundWire> wires;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            if (c % 64 == 0 && progress &&
                !progress(kMeasuring +
                          (kTracing - kMeasuring) * static_cast<double>(c) / chains.size())) {
                finding.outcome = FindOutcome::Cancelled;
                return finding;
            }
            if (PolylineLength(chains[c].points) < shortestPart)
                continue;
            for (FoundWire& wire : MeasureChain(picture, chains[c], shortestPart))
                wires.push_back(std::move(wire));
        }
        const double longestHiddenStretch = std::max(
            kLongestGap, kLongestHiddenShare * std::min(picture.Width(), picture.Height()));
        wires = Joined(std::move(wires), longestHiddenStretch);
        for (const JoinTolerance& join : {kStraightJoin, kSaggingJoin})
            wires =
                Joined(std::move(wires),
                       kLongestStraightShare * std::min(picture.Width(), picture.Height()), join);
        std::erase_if(wires,
                      [&](const FoundWire& w) { return PolylineLength(w.points) < shortest; });
        wires = WithoutGapsBetween(WithoutRepeats(std::move(wires)));
        if (!TraceToEdges(picture, wires, longestHiddenStretch, kShortTraceShare, progress,
                          kTracing, kTracingOn)) {
            finding.outcome = FindOutcome::Cancelled;
            return finding;
        }
        wires = WithoutRulings(RunningOut(std::move(wires), picture.Width(), picture.Height()));
        if (!TraceToEdges(picture, wires, longestHiddenStretch,
                          std::numeric_limits<double>::infinity(), progress, kTracingOn, 1.0)) {
            finding.outcome = FindOutcome::Cancelled;
            return finding;
        }
        finding.wires = std::move(wires);
    } catch (const std::bad_alloc&) {
        finding = {FindOutcome::TooLarge, {}};
        return finding;
    }
    if (progress)
        progress(1.0);
    return finding;
}
