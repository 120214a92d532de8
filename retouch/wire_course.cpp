#include "retouch/wire_course.h"

#include "retouch/course_search.h"
#include "retouch/ridge_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// How far an end point snaps to the line, in pixels.
constexpr int kSnapReach = 3;
// The corridor's first half-width is this plus a sixteenth of the distance between the ends,
// room for a sagging wire; it doubles up to half the distance when the path meets its edge.
constexpr double kCorridorMargin = 16;
// Path pixels either side that give the path's direction at a pixel.
constexpr std::ptrdiff_t kDirectionReach = 3;
// The centre line's points are averaged with those within this many either side (Gaussian
// weights), which smooths the path's pixel steps into the wire's curve.
constexpr std::ptrdiff_t kSmoothReach = 4;
constexpr double kSmoothSigma = 2.0;
// A point of the path is on the line when the line measure there is at least this much of a
// faint wire's (likeness 0.26) and the line runs within 30° of the path.
constexpr float kOnLineLikeness = 0.26F;
constexpr float kMostMisalignment = 0.25F; // sin² 30°
// The course fit: how much each end weighs against the whole path, and the scales in pixels
// at which points farther from the fit drop out, from wide, so that a long stretch where the
// path ran along another edge does not pull the first fit so far that the wire drops out.
constexpr double kEndWeight = 0.5;
constexpr std::array<double, 6> kFitScales = {24, 12, 8, 4, 2.5, 2};
// Following the pointer, the last path is kept up to this many pixels before its pixel
// nearest the new end, when that pixel is within the reach.
constexpr std::size_t kFollowBack = 32;
constexpr double kFollowReach = 64;
// The course found joins the points by a thin line when the line is seen along at least the
// first share of it and, along the second share, either seen or hidden: where the background
// is within kHidingShade levels of the line's colour, or beyond it (darker for a dark line),
// the line would not show. Texture shows bits of line here and there, a wire most of the way.
constexpr double kSeenShare = 0.3;
constexpr double kJoinedShare = 0.85;
constexpr int kHidingShade = 12;
// The line is seen along the course only over this many points in a row.
constexpr std::size_t kShortestRun = 5;
// How far from the fitted cubic a line's peak may lie to count.
constexpr double kPeakReach = 1.5;

struct Snapped {
    Point point;
    float strength;
};

// The line pixel nearest `p` within the snap reach, among those at least half as strong as the
// strongest there: across the line onto its middle, not along it away from where the user
// pointed. `p` itself when no line is there.
Snapped Snap(RidgeMap& ridges, const CxImage& picture, Point p) {
    float strongest = 0;
    for (int dy = -kSnapReach; dy <= kSnapReach; ++dy)
        for (int dx = -kSnapReach; dx <= kSnapReach; ++dx) {
            const Point q{p.x + dx, p.y + dy};
            if (dx * dx + dy * dy <= kSnapReach * kSnapReach && picture.Bounds().Contains(q))
                strongest = std::max(strongest, ridges.At(q).strength);
        }
    Snapped best{p, ridges.At(p).strength};
    if (strongest <= 0)
        return best;
    int bestDistance = std::numeric_limits<int>::max();
    for (int dy = -kSnapReach; dy <= kSnapReach; ++dy)
        for (int dx = -kSnapReach; dx <= kSnapReach; ++dx) {
            const Point q{p.x + dx, p.y + dy};
            const int distance = dx * dx + dy * dy;
            if (distance > kSnapReach * kSnapReach || !picture.Bounds().Contains(q))
                continue;
            const float strength = ridges.At(q).strength;
            if (strength < 0.5F * strongest)
                continue;
            if (distance < bestDistance || (distance == bestDistance && strength > best.strength)) {
                best = {q, strength};
                bestDistance = distance;
            }
        }
    return best;
}

std::vector<CoursePoint> StraightLine(Point from, Point to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const auto steps = static_cast<int>(std::ceil(length));
    std::vector<CoursePoint> line;
    line.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        line.push_back({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
    }
    return line;
}

// The path's unit direction at pixel i.
CoursePoint DirectionAt(const std::vector<Point>& path, std::ptrdiff_t i) {
    const auto last = static_cast<std::ptrdiff_t>(path.size()) - 1;
    const Point behind = path[std::max<std::ptrdiff_t>(i - kDirectionReach, 0)];
    const Point ahead = path[std::min(i + kDirectionReach, last)];
    const double dx = ahead.x - behind.x;
    const double dy = ahead.y - behind.y;
    const double length = std::hypot(dx, dy);
    return length > 0 ? CoursePoint{dx / length, dy / length} : CoursePoint{1, 0};
}

// Where across the path, within a pixel and a half, the line measure peaks: the parabola
// through the strongest of seven samples half a pixel apart and its neighbours.
double OffsetToPeak(RidgeMap& ridges, CoursePoint p, CoursePoint normal, float& peak) {
    constexpr int kSamples = 7;
    constexpr double kSpacing = 0.5;
    std::array<float, kSamples> s{};
    int best = kSamples / 2;
    for (int k = 0; k < kSamples; ++k) {
        const double t = (k - kSamples / 2) * kSpacing;
        s[k] = ridges.StrengthAt(p.x + t * normal.x, p.y + t * normal.y);
        if (s[k] > s[best])
            best = k;
    }
    peak = s[best];
    if (s[best] <= 0)
        return 0;
    double offset = (best - kSamples / 2) * kSpacing;
    if (best > 0 && best < kSamples - 1) {
        const double curvature = s[best - 1] - 2.0 * s[best] + s[best + 1];
        if (curvature < 0)
            offset += 0.5 * kSpacing * (s[best - 1] - s[best + 1]) / curvature;
    }
    return offset;
}

// Each point averaged with those within the smoothing reach either side (Gaussian weights),
// which smooths pixel steps into the wire's curve; the window is as wide on both sides, so the
// ends stay where they are.
std::vector<CoursePoint> Smoothed(const std::vector<CoursePoint>& points) {
    const auto n = static_cast<std::ptrdiff_t>(points.size());
    std::vector<CoursePoint> smooth(points.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const std::ptrdiff_t reach = std::min({kSmoothReach, i, n - 1 - i});
        double x = 0, y = 0, weights = 0;
        for (std::ptrdiff_t k = -reach; k <= reach; ++k) {
            const double w = std::exp(-0.5 * k * k / (kSmoothSigma * kSmoothSigma));
            x += w * points[i + k].x;
            y += w * points[i + k].y;
            weights += w;
        }
        smooth[i] = {x / weights, y / weights};
    }
    return smooth;
}

bool IsLineStrength(float strength) {
    return LineLikeness(strength) >= kOnLineLikeness;
}

// Whether the line at `p` (on the picture or beside it) runs within 30° of the direction
// (dx, dy), a unit vector.
bool RunsAlong(RidgeMap& ridges, CoursePoint p, double dx, double dy) {
    const Point pixel{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    if (!ridges.Picture().Bounds().Contains(pixel))
        return false;
    const RidgeSample& r = ridges.At(pixel);
    const auto cos2 = static_cast<float>(dx * dx - dy * dy);
    const auto sin2 = static_cast<float>(2 * dx * dy);
    return r.likeness > 0 && WeightedMisalignment(r, cos2, sin2) <= kMostMisalignment * r.likeness;
}

// Which of the path's pixels lie on a line that runs the path's way, each moved across the
// path to the line's peak.
std::vector<bool> OnLine(RidgeMap& ridges, const std::vector<Point>& path,
                         std::vector<CoursePoint>& peaks) {
    const auto n = static_cast<std::ptrdiff_t>(path.size());
    std::vector<bool> onLine(path.size());
    peaks.resize(path.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const CoursePoint d = DirectionAt(path, i);
        const CoursePoint normal{-d.y, d.x};
        const CoursePoint p{static_cast<double>(path[i].x), static_cast<double>(path[i].y)};
        float peak = 0;
        const double offset = OffsetToPeak(ridges, p, normal, peak);
        peaks[i] = {p.x + offset * normal.x, p.y + offset * normal.y};
        onLine[i] = IsLineStrength(peak) && RunsAlong(ridges, p, d.x, d.y);
    }
    return onLine;
}

// Runs of fewer than kShortestRun true values turned false.
void DropShortRuns(std::vector<bool>& flags) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= flags.size(); ++i) {
        if (i < flags.size() && flags[i])
            continue;
        if (i - start < kShortestRun)
            std::fill(flags.begin() + static_cast<std::ptrdiff_t>(start),
                      flags.begin() + static_cast<std::ptrdiff_t>(i), false);
        start = i + 1;
    }
}

// The frame of the chord from a to b: u along it from a, v across it.
struct ChordFrame {
    CoursePoint origin;
    CoursePoint along;
    double length;

    // The picture's direction of (du, dv).
    CoursePoint Direction(double du, double dv) const {
        return {du * along.x - dv * along.y, du * along.y + dv * along.x};
    }
    CoursePoint ToPicture(double u, double v) const {
        const CoursePoint d = Direction(u, v);
        return {origin.x + d.x, origin.y + d.y};
    }
    CoursePoint ToChord(CoursePoint p) const {
        const double dx = p.x - origin.x;
        const double dy = p.y - origin.y;
        return {dx * along.x + dy * along.y, -dx * along.y + dy * along.x};
    }
};

// v = c0 + c1 t + c2 t² + c3 t³ with t = u / length: a sagging wire's catenary, or a gentle S,
// between the two ends.
using Cubic = std::array<double, 4>;

double CubicAt(const Cubic& c, double t) {
    return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
}
double CubicSlope(const Cubic& c, double t) {
    return c[1] + t * (2 * c[2] + t * 3 * c[3]);
}

// The weighted least-squares cubic through (t, v); the normal equations are small and, with t
// in 0..1, well enough conditioned in double precision.
Cubic FitCubic(const std::vector<CoursePoint>& tv, const std::vector<double>& weights) {
    std::array<std::array<double, 5>, 4> m{};
    for (std::size_t i = 0; i < tv.size(); ++i) {
        if (weights[i] <= 0)
            continue;
        const std::array<double, 4> powers = {1, tv[i].x, tv[i].x * tv[i].x,
                                              tv[i].x * tv[i].x * tv[i].x};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                m[r][c] += weights[i] * powers[r] * powers[c];
            m[r][4] += weights[i] * powers[r] * tv[i].y;
        }
    }
    for (int r = 0; r < 4; ++r)
        m[r][r] += 1e-9; // a cubic through fewer points than it has terms stays defined
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col]))
                pivot = r;
        std::swap(m[col], m[pivot]);
        for (int r = 0; r < 4; ++r) {
            if (r == col || m[col][col] == 0)
                continue;
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 5; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    Cubic cubic{};
    for (int r = 0; r < 4; ++r)
        cubic[r] = m[r][r] != 0 ? m[r][4] / m[r][r] : 0.0;
    return cubic;
}

// The cubic that the path's points on the line agree on: refitted with Tukey's weights at a
// narrowing scale, so that stretches where the path wandered off (through clutter, where the
// wire is hidden) drop out. The ends weigh much: they lie on the line.
Cubic FitCourse(const ChordFrame& frame, const std::vector<CoursePoint>& centre,
                const std::vector<bool>& onLine) {
    std::vector<CoursePoint> tv(centre.size());
    std::vector<double> base(centre.size());
    for (std::size_t i = 0; i < centre.size(); ++i) {
        const CoursePoint uv = frame.ToChord(centre[i]);
        tv[i] = {uv.x / frame.length, uv.y};
        base[i] = onLine[i] ? 1.0 : 0.0;
    }
    base.front() = base.back() = kEndWeight * static_cast<double>(centre.size());
    std::vector<double> weights = base;
    Cubic cubic = FitCubic(tv, weights);
    for (const double scale : kFitScales) {
        for (std::size_t i = 0; i < tv.size(); ++i) {
            const double r = (tv[i].y - CubicAt(cubic, tv[i].x)) / scale;
            weights[i] = std::abs(r) < 1 ? base[i] * (1 - r * r) * (1 - r * r) : 0.0;
        }
        cubic = FitCubic(tv, weights);
    }
    return cubic;
}

struct FittedCourse {
    std::vector<CoursePoint> points;
    // Whether the line is seen at each point.
    std::vector<bool> onLine;
    // The line's peaks, where it is seen.
    std::vector<CoursePoint> peaks;
};

// Along the cubic a pixel at a time, each point moved to the line's peak where the line is
// seen there over a run of points, then smoothed: a lone peak beside the cubic is texture.
FittedCourse CourseAlong(RidgeMap& ridges, const ChordFrame& frame, const Cubic& cubic) {
    const auto steps = std::max(1, static_cast<int>(std::ceil(frame.length)));
    std::vector<CoursePoint> onCubic, tops;
    FittedCourse course;
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const CoursePoint p = frame.ToPicture(t * frame.length, CubicAt(cubic, t));
        const double slope = CubicSlope(cubic, t) / frame.length;
        const CoursePoint tangent = frame.Direction(1, slope);
        const double norm = std::hypot(tangent.x, tangent.y);
        const CoursePoint normal{-tangent.y / norm, tangent.x / norm};
        float peak = 0;
        const double offset = OffsetToPeak(ridges, p, normal, peak);
        const CoursePoint top{p.x + offset * normal.x, p.y + offset * normal.y};
        onCubic.push_back(p);
        tops.push_back(top);
        course.onLine.push_back(std::abs(offset) <= kPeakReach && IsLineStrength(peak) &&
                                RunsAlong(ridges, top, tangent.x / norm, tangent.y / norm));
    }
    DropShortRuns(course.onLine);
    std::vector<CoursePoint> points(onCubic.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = course.onLine[i] ? tops[i] : onCubic[i];
        if (course.onLine[i])
            course.peaks.push_back(tops[i]);
    }
    course.points = Smoothed(points);
    return course;
}

// The colour of the picture's pixel nearest `p`.
Rgba ColourNear(const CxImage& picture, CoursePoint p) {
    const Rect bounds = picture.Bounds();
    return picture.ColourAt({std::clamp(static_cast<int>(std::lround(p.x)), 0, bounds.right - 1),
                             std::clamp(static_cast<int>(std::lround(p.y)), 0, bounds.bottom - 1)});
}

// The line's colour: each channel's median over the peaks where it is seen.
Rgba LineColour(const CxImage& picture, const std::vector<CoursePoint>& peaks) {
    std::array<std::vector<std::uint8_t>, 3> channels;
    for (const CoursePoint p : peaks) {
        const Rgba c = ColourNear(picture, p);
        channels[0].push_back(c.red);
        channels[1].push_back(c.green);
        channels[2].push_back(c.blue);
    }
    std::array<std::uint8_t, 3> median{};
    for (std::size_t c = 0; c < 3; ++c) {
        auto middle = channels[c].begin() + static_cast<std::ptrdiff_t>(channels[c].size() / 2);
        std::nth_element(channels[c].begin(), middle, channels[c].end());
        median[c] = *middle;
    }
    return {median[0], median[1], median[2], 255};
}

// Whether a line of `line`'s colour would be lost on `background`: nearly as dark as it or
// darker in every channel for a dark line, nearly as light or lighter for a light one.
bool Hides(Rgba background, Rgba line, LinePolarity polarity) {
    const int sign = polarity == LinePolarity::Dark ? 1 : -1;
    auto hides = [&](int b, int l) { return sign * (b - l) <= kHidingShade; };
    return hides(background.red, line.red) && hides(background.green, line.green) &&
           hides(background.blue, line.blue);
}

// Whether the course joins its ends by a line, seen or hidden along nearly all of it.
bool JoinsByLine(const RidgeMap& ridges, const FittedCourse& course) {
    const CxImage& picture = ridges.Picture();
    const auto n = static_cast<double>(course.points.size());
    const auto seen = static_cast<double>(course.peaks.size());
    if (seen < kSeenShare * n)
        return false;
    const Rgba line = LineColour(picture, course.peaks);
    double hidden = 0;
    for (std::size_t i = 0; i < course.points.size(); ++i)
        if (!course.onLine[i] &&
            Hides(ColourNear(picture, course.points[i]), line, ridges.Polarity()))
            ++hidden;
    return seen + hidden >= kJoinedShare * n;
}

// Points along the polyline evenly spaced by its length, a pixel apart or a little less, from
// its first point to its last.
std::vector<CoursePoint> Resampled(const std::vector<CoursePoint>& line) {
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    const auto pieces = static_cast<std::size_t>(std::ceil(length));
    if (pieces == 0)
        return {line.front()};
    const double spacing = length / static_cast<double>(pieces);
    std::vector<CoursePoint> points{line.front()};
    points.reserve(pieces + 1);
    // `along` is how far the segment from line[i - 1] to line[i] starts along the polyline.
    double along = 0;
    std::size_t i = 1;
    for (std::size_t k = 1; k < pieces; ++k) {
        const double at = static_cast<double>(k) * spacing;
        double segment = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        while (along + segment < at && i + 1 < line.size()) {
            along += segment;
            ++i;
            segment = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        }
        const double t = segment > 0 ? std::clamp((at - along) / segment, 0.0, 1.0) : 0.0;
        points.push_back({line[i - 1].x + t * (line[i].x - line[i - 1].x),
                          line[i - 1].y + t * (line[i].y - line[i - 1].y)});
    }
    points.push_back(line.back());
    return points;
}

// The line measure of one polarity, and the last path traced in it, which the pointer's next
// move extends.
struct PolarityLines {
    RidgeMap ridges;
    std::vector<Point> path;
};

} // namespace

struct WireCourseTracer::State {
    const CxImage& picture;
    Point from;
    PolarityLines dark;
    PolarityLines light;
    CourseSearch search;

    // The map of the polarity whose line is the stronger at the two ends together, tried
    // first; the other one is tried when no line of the first joins the ends. One end may lie
    // where the wire is already gone, or by the picture's edge, and beside a dark line the
    // other polarity sees two faint light ones: the ends alone may mislead.
    std::array<PolarityLines*, 2> ByPolarityAtEnds(Point to) {
        const float darkEnds =
            Snap(dark.ridges, picture, from).strength + Snap(dark.ridges, picture, to).strength;
        const float lightEnds =
            Snap(light.ridges, picture, from).strength + Snap(light.ridges, picture, to).strength;
        if (darkEnds >= lightEnds)
            return {&dark, &light};
        return {&light, &dark};
    }

    // The cheapest path from a to b, in a corridor that widens while the path meets its edge.
    std::optional<std::vector<Point>> Search(RidgeMap& ridges, Point a, Point b) {
        const double distance = std::hypot(b.x - a.x, b.y - a.y);
        const double widest = kCorridorMargin + distance / 2;
        double halfWidth = kCorridorMargin + distance / 16;
        for (;;) {
            bool touchedEdge = false;
            auto found = search.Find(ridges, a, b, halfWidth, touchedEdge);
            if (!found || !touchedEdge || halfWidth >= widest)
                return found;
            halfWidth = std::min(2 * halfWidth, widest);
        }
    }

    // The last path up to some way before its pixel nearest `b`, then searched on from there;
    // nothing when the last path does not come near `b`.
    std::optional<std::vector<Point>> Extend(PolarityLines& lines, Point b) {
        const std::vector<Point>& path = lines.path;
        if (path.empty())
            return std::nullopt;
        std::size_t nearest = 0;
        double nearestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < path.size(); ++i) {
            const double d = std::hypot(path[i].x - b.x, path[i].y - b.y);
            if (d < nearestDistance)
                nearestDistance = d, nearest = i;
        }
        if (nearestDistance > kFollowReach || nearest <= kFollowBack)
            return std::nullopt;
        std::vector<Point> extended(path.begin(), path.begin() + (nearest - kFollowBack));
        auto rest = Search(lines.ridges, extended.back(), b);
        if (!rest)
            return std::nullopt;
        extended.insert(extended.end(), rest->begin() + 1, rest->end());
        return extended;
    }

    WireCourse Trace(Point to, bool follow) {
        if (to != from)
            for (PolarityLines* lines : ByPolarityAtEnds(to))
                if (auto course = TraceIn(*lines, to, follow))
                    return *course;
        return {false, StraightLine(from, to)};
    }

    // The course from `from` to `to` along a line of one polarity; nothing when no such line
    // joins them.
    std::optional<WireCourse> TraceIn(PolarityLines& lines, Point to, bool follow) {
        RidgeMap& ridges = lines.ridges;
        const Point a = Snap(ridges, picture, from).point;
        const Point b = Snap(ridges, picture, to).point;
        if (a == b)
            return std::nullopt;
        std::optional<std::vector<Point>> found;
        if (follow)
            found = Extend(lines, b);
        if (!found)
            found = Search(ridges, a, b);
        if (!found)
            return std::nullopt;
        lines.path = std::move(*found);
        std::vector<CoursePoint> peaks;
        const std::vector<bool> onLine = OnLine(ridges, lines.path, peaks);
        const double distance = std::hypot(b.x - a.x, b.y - a.y);
        const ChordFrame frame{{static_cast<double>(a.x), static_cast<double>(a.y)},
                               {(b.x - a.x) / distance, (b.y - a.y) / distance},
                               distance};
        const FittedCourse course = CourseAlong(ridges, frame, FitCourse(frame, peaks, onLine));
        if (!JoinsByLine(ridges, course))
            return std::nullopt;
        return WireCourse{true, Resampled(course.points)};
    }
};

WireCourseTracer::WireCourseTracer(const CxImage& picture, Point from)
    : state_(std::make_unique<State>(State{picture,
                                           from,
                                           {RidgeMap(picture, LinePolarity::Dark), {}},
                                           {RidgeMap(picture, LinePolarity::Light), {}},
                                           CourseSearch(picture)})) {}
WireCourseTracer::~WireCourseTracer() = default;
WireCourseTracer::WireCourseTracer(WireCourseTracer&&) noexcept = default;
WireCourseTracer& WireCourseTracer::operator=(WireCourseTracer&&) noexcept = default;

Point WireCourseTracer::From() const {
    return state_->from;
}

WireCourse WireCourseTracer::TraceTo(Point to) {
    return state_->Trace(to, false);
}

WireCourse WireCourseTracer::FollowTo(Point to) {
    return state_->Trace(to, true);
}

WireCourse TraceWireCourse(const CxImage& picture, Point from, Point to) {
    return WireCourseTracer(picture, from).TraceTo(to);
}
