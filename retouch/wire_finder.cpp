#include "retouch/wire_finder.h"

#include "retouch/ridge_chains.h"

#include <algorithm>
#include <array>
#include <cmath>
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
// the picture's shorter side.
constexpr double kLongestGap = 24;
constexpr double kLongestHiddenShare = 0.35;
// A wire is at least this long, and crosses at least this share of the picture's shorter
// side: texture and the outlines of things leave shorter lines everywhere.
constexpr double kShortestWire = 40;
constexpr double kShortestShare = 6;
// Parts of a wire this long are measured; where texture breaks the line, they join into
// whole wires once measured.
constexpr double kShortestPart = 30;
// The chain is measured across every this many pixels along it.
constexpr double kSpacing = 2;
// The direction is taken over this many samples; between two such stretches it turns at most
// kMostBend (a sagging wire turns far less), else the chain is cut there: it has run off the
// wire into texture.
constexpr std::size_t kBendReach = 4;
const double kMostBend = std::cos(25.0 * std::numbers::pi / 180);
// Across the chain: the centre is sought within kCentreReach of it; each side's level is the
// median from kSideNear to kSideFar beyond the centre; profiles are read every half pixel.
constexpr double kCentreReach = 2.5;
constexpr double kSideNear = 2;
constexpr double kSideFar = 6;
constexpr double kStepAcross = 0.5;
// A sample shows a line when both sides differ from the centre by at least kLeastContrast
// gray levels, the weaker side by at least kLeastBalance of the stronger (a step does not),
// and it is at most kWidest pixels wide.
constexpr double kLeastContrast = 6;
constexpr double kLeastBalance = 0.4;
constexpr double kWidest = 9;
// A wire shows a line over at least this share of its samples.
constexpr double kLeastLineShare = 0.7;
// Its width at one end differs from that at the other by at most this share, or a pixel
// (a branch narrows).
constexpr double kMostTaper = 0.35;
constexpr double kLeastTaper = 1.0;
// A find lying within kNear pixels of a longer one over kMostOverlap of its length is the
// same line seen twice.
constexpr int kNear = 3;
constexpr double kMostOverlap = 0.7;
// How far the measured centres may stray from their course smoothed over kWobbleReach
// samples either side, root mean square, in pixels; how far the course may turn in all,
// measured between chords of kChord samples.
constexpr int kWobbleReach = 8;
constexpr double kMostWobble = 0.6;
constexpr std::size_t kChord = 8;
const double kMostTurn = 75.0 * std::numbers::pi / 180;
// A wire's end this close to the picture's edge runs out of it.
constexpr int kEdgeReach = 8;
// The direction at a wire's end is that of the chord over this many pixels.
constexpr double kEndChord = 20;
// The centre line's points are kept within this many pixels of the measured centre.
constexpr double kTolerance = 0.3;

struct Vec {
    double x = 0, y = 0;
};

// The picture's brightness between pixels, bilinear; beyond the edge, the edge's.
class GrayReader {
public:
    explicit GrayReader(const CxImage& picture) : picture_(picture) {
        for (int i = 0; i < std::min(picture.PaletteSize(), 256); ++i) {
            const Rgba c = picture.PaletteColor(i);
            palette_[i] = Gray(c.red, c.green, c.blue);
        }
    }

    double At(double x, double y) const {
        const double cx = std::clamp(x, 0.0, picture_.Width() - 1.0);
        const double cy = std::clamp(y, 0.0, picture_.Height() - 1.0);
        const int left = static_cast<int>(cx);
        const int top = static_cast<int>(cy);
        const int right = std::min(left + 1, picture_.Width() - 1);
        const int bottom = std::min(top + 1, picture_.Height() - 1);
        const double fx = cx - left;
        const double fy = cy - top;
        return (Pixel(left, top) * (1 - fx) + Pixel(right, top) * fx) * (1 - fy) +
               (Pixel(left, bottom) * (1 - fx) + Pixel(right, bottom) * fx) * fy;
    }

private:
    static double Gray(int red, int green, int blue) {
        return (306.0 * red + 601.0 * green + 117.0 * blue) / 1024.0;
    }
    double Pixel(int x, int y) const {
        const std::uint8_t* row = picture_.TopDownRow(y);
        if (picture_.IsPalette())
            return palette_[row[x]];
        return Gray(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }

    const CxImage& picture_;
    std::array<double, 256> palette_{};
};

// Points `spacing` apart along the polyline, from its first point to (about) its last.
std::vector<CoursePoint> Resample(const std::vector<CoursePoint>& points, double spacing) {
    std::vector<CoursePoint> samples{points.front()};
    double carried = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CoursePoint a = points[i - 1], b = points[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double at = spacing - carried;
        for (; at <= length; at += spacing)
            samples.push_back({a.x + (b.x - a.x) * at / length, a.y + (b.y - a.y) * at / length});
        carried = length - (at - spacing);
    }
    return samples;
}

// Each point averaged with those within `reach` either side, Gaussian weights; the ends keep
// their place along the line.
std::vector<CoursePoint> Smoothed(const std::vector<CoursePoint>& points, int reach) {
    std::vector<CoursePoint> smooth(points.size());
    const auto n = static_cast<std::ptrdiff_t>(points.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const std::ptrdiff_t r = std::min<std::ptrdiff_t>({reach, i, n - 1 - i});
        double x = 0, y = 0, total = 0;
        for (std::ptrdiff_t k = -r; k <= r; ++k) {
            const double w = std::exp(-0.5 * k * k / (0.25 * reach * reach + 0.01));
            x += w * points[i + k].x;
            y += w * points[i + k].y;
            total += w;
        }
        smooth[i] = {x / total, y / total};
    }
    return smooth;
}

Vec Direction(CoursePoint from, CoursePoint to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    return length > 0 ? Vec{(to.x - from.x) / length, (to.y - from.y) / length} : Vec{1, 0};
}

// The stretches of `samples` between sharp bends.
std::vector<std::vector<CoursePoint>> CutAtBends(const std::vector<CoursePoint>& samples) {
    std::vector<std::vector<CoursePoint>> pieces(1);
    std::size_t start = 0;
    // Over two lengths: a turn onto a crossing line may spread over a few samples.
    for (std::size_t k = 0; k + 4 * kBendReach < samples.size(); k += kBendReach) {
        for (const std::size_t reach : {kBendReach, 2 * kBendReach}) {
            const std::size_t middle = k + reach;
            const Vec a = Direction(samples[k], samples[middle]);
            const Vec b = Direction(samples[middle], samples[middle + reach]);
            if (a.x * b.x + a.y * b.y < kMostBend && middle > start) {
                pieces.back().assign(samples.begin() + start, samples.begin() + middle + 1);
                pieces.emplace_back();
                start = middle;
                break;
            }
        }
    }
    pieces.back().assign(samples.begin() + start, samples.end());
    return pieces;
}

// What the picture shows across one sample of a chain.
struct Across {
    CoursePoint centre;
    double width = 0;
    bool line = false;
};

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

Across MeasureAcross(const GrayReader& gray, CoursePoint p, Vec normal, bool light) {
    // Darkness: how far below the ground (above it, for a light line) each value lies.
    const double sign = light ? -1.0 : 1.0;
    constexpr int kReach = static_cast<int>((kCentreReach + kSideFar) / kStepAcross);
    std::array<double, 2 * kReach + 1> value{};
    for (int k = -kReach; k <= kReach; ++k)
        value[k + kReach] =
            sign * gray.At(p.x + k * kStepAcross * normal.x, p.y + k * kStepAcross * normal.y);
    // The centre: the darkest point near the chain, refined by a parabola.
    constexpr int kCentre = static_cast<int>(kCentreReach / kStepAcross);
    int c = 0;
    for (int k = -kCentre; k <= kCentre; ++k)
        if (value[k + kReach] < value[c + kReach])
            c = k;
    const double before = value[c + kReach - 1], here = value[c + kReach],
                 after = value[c + kReach + 1];
    const double curve = before - 2 * here + after;
    const double offset = curve > 0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0;
    const double centre = (c + offset) * kStepAcross;
    auto side = [&](int direction) {
        std::vector<double> levels;
        for (int k = static_cast<int>(kSideNear / kStepAcross);
             k <= static_cast<int>(kSideFar / kStepAcross); ++k)
            levels.push_back(value[c + direction * k + kReach]);
        return Median(levels);
    };
    const double left = side(-1), right = side(1);
    const double weaker = std::min(left, right) - here;
    const double stronger = std::max(left, right) - here;
    // Where the darkness falls to half, either side of the centre, between samples.
    const double half = here + 0.5 * (0.5 * (left + right) - here);
    auto reach = [&](int direction) {
        for (int k = 1; k <= kReach - std::abs(c); ++k) {
            const double v = value[c + direction * k + kReach];
            if (v >= half) {
                const double previous = value[c + direction * (k - 1) + kReach];
                return (k - 1 + (half - previous) / (v - previous)) * kStepAcross;
            }
        }
        return kSideFar;
    };
    Across across;
    across.centre = {p.x + centre * normal.x, p.y + centre * normal.y};
    across.width = reach(-1) + reach(1);
    across.line =
        weaker >= kLeastContrast && weaker >= kLeastBalance * stronger && across.width <= kWidest;
    return across;
}

// The points of a polyline that keep it within `tolerance` of all of them (Douglas-Peucker).
void Simplify(const std::vector<CoursePoint>& points, std::size_t first, std::size_t last,
              double tolerance, std::vector<CoursePoint>& kept) {
    double farthest = 0;
    std::size_t at = first;
    const Vec d = Direction(points[first], points[last]);
    for (std::size_t i = first + 1; i < last; ++i) {
        const double off =
            std::abs((points[i].x - points[first].x) * d.y - (points[i].y - points[first].y) * d.x);
        if (off > farthest) {
            farthest = off;
            at = i;
        }
    }
    if (farthest > tolerance) {
        Simplify(points, first, at, tolerance, kept);
        Simplify(points, at, last, tolerance, kept);
    } else {
        kept.push_back(points[last]);
    }
}

// Whether the measured centres run as a wire does: smoothly, within kMostWobble of their
// course at a larger scale (the grain of wood, the rim of a glaze wobble), and turning by at
// most kMostTurn from end to end (a wire sags; the rim of a plate curves round).
bool Steady(const std::vector<CoursePoint>& centres) {
    const std::vector<CoursePoint> course = Smoothed(centres, kWobbleReach);
    double squares = 0;
    for (std::size_t k = 0; k < centres.size(); ++k)
        squares +=
            std::pow(centres[k].x - course[k].x, 2) + std::pow(centres[k].y - course[k].y, 2);
    if (squares > kMostWobble * kMostWobble * centres.size())
        return false;
    double turned = 0, least = 0, most = 0;
    double previous = 0;
    for (std::size_t k = 0; k + kChord < course.size(); k += kChord) {
        const Vec d = Direction(course[k], course[k + kChord]);
        const double angle = std::atan2(d.y, d.x);
        if (k > 0)
            turned += std::remainder(angle - previous, 2 * std::numbers::pi);
        previous = angle;
        least = std::min(least, turned);
        most = std::max(most, turned);
    }
    return most - least <= kMostTurn;
}

// The wire along one stretch of a chain, when it shows a line all along: long enough, over
// most of its samples, of nearly the same width from end to end.
std::optional<FoundWire> MeasureWire(const GrayReader& gray,
                                     const std::vector<CoursePoint>& samples, bool light,
                                     double shortest) {
    if (samples.size() < 2 * kBendReach + 1)
        return std::nullopt;
    std::vector<Across> across(samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const CoursePoint& behind = samples[k < 2 ? 0 : k - 2];
        const CoursePoint& ahead = samples[std::min(k + 2, samples.size() - 1)];
        const Vec t = Direction(behind, ahead);
        across[k] = MeasureAcross(gray, samples[k], {-t.y, t.x}, light);
    }
    // Where the chain ran on past the wire's ends it shows no line.
    std::size_t first = 0, last = samples.size();
    while (first < last && !across[first].line)
        ++first;
    while (last > first && !across[last - 1].line)
        --last;
    const std::size_t count = last - first;
    if (count * kSpacing < shortest)
        return std::nullopt;
    std::vector<double> widths;
    for (std::size_t k = first; k < last; ++k)
        if (across[k].line)
            widths.push_back(across[k].width);
    if (static_cast<double>(widths.size()) < kLeastLineShare * count)
        return std::nullopt;
    const std::size_t third = widths.size() / 3;
    const double head = Median({widths.begin(), widths.begin() + third});
    const double tail = Median({widths.end() - third, widths.end()});
    if (std::abs(head - tail) > std::max(kLeastTaper, kMostTaper * std::max(head, tail)))
        return std::nullopt;
    // The measured centres where the line shows, the chain's between them.
    std::vector<CoursePoint> centres;
    for (std::size_t k = first; k < last; ++k)
        centres.push_back(across[k].line ? across[k].centre : samples[k]);
    if (!Steady(centres))
        return std::nullopt;
    centres = Smoothed(centres, 2);
    FoundWire wire;
    wire.width = Median(widths);
    wire.polarity = light ? LinePolarity::Light : LinePolarity::Dark;
    wire.points.push_back(centres.front());
    Simplify(centres, 0, centres.size() - 1, kTolerance, wire.points);
    return wire;
}

// The direction of `points` over the chord of kEndChord pixels from its first point (or its
// last, going backwards).
Vec EndDirection(const std::vector<CoursePoint>& points, bool last) {
    const CoursePoint tip = last ? points.back() : points.front();
    CoursePoint inner = tip;
    for (std::size_t k = 1;
         k < points.size() && std::hypot(inner.x - tip.x, inner.y - tip.y) < kEndChord; ++k)
        inner = last ? points[points.size() - 1 - k] : points[k];
    return Direction(inner, tip);
}

// Points a pixel apart across the gap between the end of `before` and the start of `after`,
// added to `before`: a curve leaving and meeting both in their directions (a cubic), which
// follows a sagging wire where a straight line would cut its curve.
void Bridge(std::vector<CoursePoint>& before, const std::vector<CoursePoint>& after) {
    const CoursePoint a = before.back(), b = after.front();
    const double gap = std::hypot(b.x - a.x, b.y - a.y);
    if (gap < 2)
        return;
    const Vec out = EndDirection(before, true);
    const Vec in = EndDirection(after, false); // points back, away from the gap
    const auto steps = static_cast<int>(gap);
    for (int i = 1; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
        const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
        before.push_back({h00 * a.x + h10 * gap * out.x + h01 * b.x - h11 * gap * in.x,
                          h00 * a.y + h10 * gap * out.y + h01 * b.y - h11 * gap * in.y});
    }
}

// The finds joined where one runs on from another: across a crossing, which the chains could
// not pass where the line measure there turned to the crossing line's, and across a stretch
// where the wire does not show (against ground of its own shade).
std::vector<FoundWire> Joined(std::vector<FoundWire> wires, double longestGap) {
    std::vector<RidgeChain> chains;
    for (const FoundWire& w : wires)
        chains.push_back({DenseCourse(w.points), w.polarity == LinePolarity::Light});
    std::vector<FoundWire> joined;
    for (const auto& run : JoinOrder(chains, longestGap)) {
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
        wire.points.push_back(points.front());
        Simplify(points, 0, points.size() - 1, kTolerance, wire.points);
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
double ToEdge(CoursePoint tip, Vec d, int width, int height) {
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

// The wires' ends traced on to the picture's edge, where the line went on too faint to be
// measured across (over ground nearly of its own shade, through grass): the wire's course
// (TraceWireCourse) from the end to where the edge lies along the end's direction, when a
// thin line joins them and the edge is at most `longest` away.
void TraceToEdges(const CxImage& picture, std::vector<FoundWire>& wires, double longest) {
    const int width = picture.Width(), height = picture.Height();
    auto pixel = [&](double x, double y) {
        return Point{std::clamp(static_cast<int>(std::lround(x)), 0, width - 1),
                     std::clamp(static_cast<int>(std::lround(y)), 0, height - 1)};
    };
    for (FoundWire& wire : wires) {
        std::vector<CoursePoint> points = DenseCourse(wire.points);
        for (const bool last : {false, true}) {
            const CoursePoint tip = last ? points.back() : points.front();
            CoursePoint inner = tip;
            for (std::size_t k = 1;
                 k < points.size() && std::hypot(inner.x - tip.x, inner.y - tip.y) < kEndChord; ++k)
                inner = last ? points[points.size() - 1 - k] : points[k];
            const Vec d = Direction(inner, tip);
            const double reach = ToEdge(tip, d, width, height);
            if (reach <= kEdgeReach || reach > longest)
                continue;
            const WireCourse course = TraceWireCourse(
                picture, pixel(tip.x, tip.y), pixel(tip.x + reach * d.x, tip.y + reach * d.y));
            if (!course.found || course.points.size() < 2)
                continue;
            if (last)
                points.insert(points.end(), course.points.begin() + 1, course.points.end());
            else
                points.insert(points.begin(), course.points.rbegin(), course.points.rend() - 1);
        }
        wire.points = {points.front()};
        Simplify(points, 0, points.size() - 1, kTolerance, wire.points);
    }
}

// The finds that look like wires strung across the scene: those that run out of the picture
// at one end at least, taken on to its edge, and those that cross half of it. A thin line
// that begins and ends inside the picture, and is shorter, is most often a part of a thing:
// a tripod's leg, a mast, a window's frame.
std::vector<FoundWire> RunningOut(std::vector<FoundWire> wires, int width, int height) {
    const double half = 0.5 * std::min(width, height);
    auto beyond = [&](CoursePoint p) {
        return std::min({p.x, p.y, width - 1 - p.x, height - 1 - p.y});
    };
    std::vector<FoundWire> kept;
    for (FoundWire& wire : wires) {
        auto& points = wire.points;
        bool out = false;
        for (const bool last : {false, true}) {
            CoursePoint& tip = last ? points.back() : points.front();
            // The direction over the last ten pixels or more.
            CoursePoint inner = tip;
            for (std::size_t k = 1;
                 k < points.size() && std::hypot(inner.x - tip.x, inner.y - tip.y) < 10; ++k)
                inner = last ? points[points.size() - 1 - k] : points[k];
            if (beyond(tip) > kEdgeReach)
                continue;
            out = true;
            // On along the line to the edge, which the measure across could not reach.
            const Vec d = Direction(inner, tip);
            for (int step = 0; step < 4 * kEdgeReach && beyond(tip) > 0; ++step)
                tip = {tip.x + 0.25 * d.x, tip.y + 0.25 * d.y};
            tip = {std::clamp(tip.x, 0.0, width - 1.0), std::clamp(tip.y, 0.0, height - 1.0)};
        }
        if (out || PolylineLength(points) >= half)
            kept.push_back(std::move(wire));
    }
    return kept;
}

} // namespace

std::vector<CoursePoint> DenseCourse(const std::vector<CoursePoint>& points) {
    if (points.empty())
        return {};
    std::vector<CoursePoint> dense{points.front()};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CoursePoint a = points[i - 1], b = points[i];
        const int steps =
            std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y))));
        for (int s = 1; s <= steps; ++s)
            dense.push_back({a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps});
    }
    return dense;
}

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
            if (!MeasureLineResponse(picture, response, progress, 0.0, 0.75)) {
                finding.outcome = FindOutcome::Cancelled;
                return finding;
            }
            chains = ChainRidges(response, kLongestGap);
        }
        const double shortest =
            std::max(kShortestWire, std::min(picture.Width(), picture.Height()) / kShortestShare);
        const GrayReader gray(picture);
        std::vector<FoundWire> wires;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            if (c % 64 == 0 && progress &&
                !progress(0.8 + 0.2 * static_cast<double>(c) / chains.size())) {
                finding.outcome = FindOutcome::Cancelled;
                return finding;
            }
            if (PolylineLength(chains[c].points) < kShortestPart)
                continue;
            const auto samples = Smoothed(Resample(chains[c].points, kSpacing), 3);
            for (const auto& piece : CutAtBends(samples))
                if (auto wire = MeasureWire(gray, piece, chains[c].light, kShortestPart))
                    wires.push_back(std::move(*wire));
        }
        const double longestHiddenStretch = std::max(
            kLongestGap, kLongestHiddenShare * std::min(picture.Width(), picture.Height()));
        wires = Joined(std::move(wires), longestHiddenStretch);
        std::erase_if(wires,
                      [&](const FoundWire& w) { return PolylineLength(w.points) < shortest; });
        wires = RunningOut(WithoutGapsBetween(WithoutRepeats(std::move(wires))), picture.Width(),
                           picture.Height());
        TraceToEdges(picture, wires, longestHiddenStretch);
        finding.wires = std::move(wires);
    } catch (const std::bad_alloc&) {
        finding = {FindOutcome::TooLarge, {}};
        return finding;
    }
    if (progress)
        progress(1.0);
    return finding;
}
