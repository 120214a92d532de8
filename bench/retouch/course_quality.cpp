// How well the wire's course is traced between two points on it, and how well the Wire tool's
// Ctrl+click removes the wire along that course: the same thin dark wires as
// bench_wire_quality (the same wires for the same photograph and seed), drawn across
// photographs, each taken once from where it enters the picture to where it leaves it and once
// over a random part of that. Per case it prints whether a line was found, the fraction of the
// course within 1 pixel of the true centre line and the farthest the course strays from it,
// then the band PSNR (within 6 pixels of the wire's part between the two points) of no
// removal, of a stroke through the true pixels and of the Ctrl+click, and how many pixels
// each stroke changed farther than size/2 + 2 from the wire. On the clean photographs it
// counts how often random pairs of points 50 to 400 pixels apart are said to be joined by a
// line. Medians per set of photographs close the report.
//   bench_course_quality [--size N] [--wires N] [--pairs N] [--seed N] --smooth PHOTO...
//                        --textured PHOTO...
// A PHOTO may be a part of a photograph: PHOTO@WxH+X+Y.
#include "bench/retouch/drawn_wire.h"
#include "bench/retouch/photographs.h"
#include "document/retouch_document.h"
#include "retouch/wire_course.h"
#include "tools/wire_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The two points lie this far inside the picture, at least.
constexpr int kInside = 3;
constexpr std::uint32_t kJitterSeed = 7;

struct Options {
    int size = 15;
    int wires = 4;
    int pairs = 10;
    std::uint32_t seed = 0;
};

struct Scores {
    int cases = 0;
    int found = 0;
    int worse = 0;
    long strayExact = 0;
    long strayTraced = 0;
    int cleanPairs = 0;
    int cleanFound = 0;
    std::vector<double> within, none, exact, traced;
};

// The distance from `p` to the centre line (`curve`, x increasing), exact up to `reach`;
// beyond it, reach + 1.
double DistanceToCentreLine(const std::vector<CurvePoint>& curve, CoursePoint p, double reach) {
    auto before = [](const CurvePoint& c, double x) { return c.x < x; };
    auto i = std::lower_bound(curve.begin(), curve.end(), p.x - reach, before);
    if (i != curve.begin())
        --i;
    double best = reach + 1;
    for (; i + 1 < curve.end() && i->x <= p.x + reach; ++i) {
        // The nearest point of the segment from *i to *(i + 1).
        const double dx = (i + 1)->x - i->x;
        const double dy = (i + 1)->y - i->y;
        const double t = std::clamp(
            ((p.x - i->x) * dx + (p.y - i->y) * dy) / std::max(dx * dx + dy * dy, 1e-12), 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (i->x + t * dx), p.y - (i->y + t * dy)));
    }
    return best <= reach ? best : reach + 1;
}

// The fraction of the course's length whose points lie within 1 pixel of the centre line
// (a segment counts by the share of its two ends that do), and the farthest any point lies
// from it, up to 50.
struct CourseFit {
    double within;
    double farthest;
};

CourseFit FitOf(const std::vector<CoursePoint>& course, const std::vector<CurvePoint>& curve) {
    std::vector<double> distance;
    for (const CoursePoint p : course)
        distance.push_back(DistanceToCentreLine(curve, p, 50.0));
    if (distance.empty())
        return {0, 51};
    const double farthest = *std::max_element(distance.begin(), distance.end());
    auto near = [&](std::size_t i) { return distance[i] <= 1.0 ? 1.0 : 0.0; };
    double length = 0, onLine = 0;
    for (std::size_t i = 0; i + 1 < course.size(); ++i) {
        const double step =
            std::hypot(course[i + 1].x - course[i].x, course[i + 1].y - course[i].y);
        length += step;
        onLine += step * (near(i) + near(i + 1)) / 2;
    }
    return {length > 0 ? onLine / length : near(0), farthest};
}

// The longest stretch of the wire's centre line at least kInside pixels inside the picture,
// as indices of its first and last points; first > last when there is none.
std::pair<std::size_t, std::size_t> InsideStretch(const std::vector<CurvePoint>& curve, int width,
                                                  int height) {
    auto inside = [&](CurvePoint p) {
        return p.x >= kInside && p.y >= kInside && p.x <= width - 1 - kInside &&
               p.y <= height - 1 - kInside;
    };
    std::pair<std::size_t, std::size_t> best{1, 0};
    for (std::size_t i = 0; i < curve.size();) {
        if (!inside(curve[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < curve.size() && inside(curve[j + 1]))
            ++j;
        if (best.first > best.second || j - i > best.second - best.first)
            best = {i, j};
        i = j + 1;
    }
    return best;
}

// The farthest the stretch bends away from the straight line between its ends.
double Bend(const std::vector<CurvePoint>& stretch) {
    const CurvePoint a = stretch.front();
    const CurvePoint b = stretch.back();
    const double length = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-9);
    double bend = 0;
    for (const CurvePoint p : stretch)
        bend = std::max(bend,
                        std::abs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / length);
    return bend;
}

// The picture after one stroke of the Wire tool, refined, with its jitter seeded.
CxImage AfterStroke(const CxImage& wired, const std::function<void(WireTool&)>& stroke) {
    RetouchDocument document;
    document.OpenPicture(wired);
    WireTool tool(document);
    tool.SetRefined(true);
    tool.SeedJitter(kJitterSeed);
    stroke(tool);
    return document.Picture();
}

// Pixels that differ between the two pictures and lie farther than `limit` from the wire.
long ChangedBeyond(const CxImage& result, const CxImage& wired, const std::vector<double>& distance,
                   double limit) {
    long count = 0;
    for (int y = 0; y < wired.Height(); ++y)
        for (int x = 0; x < wired.Width(); ++x)
            if (distance[static_cast<std::size_t>(y) * wired.Width() + x] > limit &&
                result.ColourAt({x, y}) != wired.ColourAt({x, y}))
                ++count;
    return count;
}

// One case: the wire's stretch from curve point `first` to `last` on the wired picture.
void EvaluateStretch(const char* name, const char* part, const CxImage& clean, const CxImage& wired,
                     const WireShape& wire, std::size_t first, std::size_t last,
                     const Options& options, Scores& scores) {
    const std::vector<CurvePoint> stretch(wire.curve.begin() + first,
                                          wire.curve.begin() + last + 1);
    const Point from = Rounded(stretch.front());
    const Point to = Rounded(stretch.back());
    const WireCourse course = TraceWireCourse(wired, from, to);
    const CourseFit fit = FitOf(course.points, wire.curve);

    const double strayLimit = options.size / 2 + 2;
    const auto distance =
        DistanceToCurve(stretch, clean.Width(), clean.Height(), std::max(7.0, strayLimit));
    const std::vector<Point> positions = PixelsAlong(stretch, clean.Width(), clean.Height());
    const CxImage exact = AfterStroke(wired, [&](WireTool& tool) {
        tool.OnToolButtonDown(positions.front(), options.size);
        for (std::size_t i = 1; i < positions.size(); ++i)
            tool.OnToolMouseMove(positions[i], options.size, true);
        tool.OnToolButtonUp();
    });
    const CxImage traced = AfterStroke(wired, [&](WireTool& tool) {
        tool.OnToolButtonDown(from, options.size);
        tool.OnToolTrace(to, options.size);
        tool.OnToolButtonUp();
    });
    const double nonePsnr = BandPsnr(wired, clean, distance);
    const double exactPsnr = BandPsnr(exact, clean, distance);
    const double tracedPsnr = BandPsnr(traced, clean, distance);
    const long strayExact = ChangedBeyond(exact, wired, distance, strayLimit);
    const long strayTraced = ChangedBeyond(traced, wired, distance, strayLimit);
    const bool worse = tracedPsnr < nonePsnr;

    std::printf("%-14s w%.1f shade %3d %-4s len %4.0f bend %5.1f  found %d within %4.2f "
                "farthest %4.1f  none %5.1f exact %5.1f traced %5.1f  stray %ld/%ld%s\n",
                name, wire.width, wire.colour.red, part, std::hypot(to.x - from.x, to.y - from.y),
                Bend(stretch), course.found ? 1 : 0, fit.within, fit.farthest, nonePsnr, exactPsnr,
                tracedPsnr, strayExact, strayTraced, worse ? "  WORSE THAN NONE" : "");
    ++scores.cases;
    scores.found += course.found ? 1 : 0;
    scores.worse += worse ? 1 : 0;
    scores.strayExact += strayExact;
    scores.strayTraced += strayTraced;
    scores.within.push_back(fit.within);
    scores.none.push_back(nonePsnr);
    scores.exact.push_back(exactPsnr);
    scores.traced.push_back(tracedPsnr);
}

// Random pairs of points 50 to 400 pixels apart on the clean photograph: how many of them
// the tracing says a line joins.
void EvaluateClean(const char* name, const CxImage& clean, const Options& options,
                   std::mt19937& random, Scores& scores) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const Rect bounds = clean.Bounds();
    int pairs = 0, found = 0;
    for (int tries = 0; pairs < options.pairs && tries < 100 * options.pairs; ++tries) {
        const Point a{static_cast<int>(unit(random) * clean.Width()),
                      static_cast<int>(unit(random) * clean.Height())};
        const double length = 50 + 350 * unit(random);
        const double angle = 2 * std::numbers::pi * unit(random);
        const Point b{a.x + static_cast<int>(std::lround(length * std::cos(angle))),
                      a.y + static_cast<int>(std::lround(length * std::sin(angle)))};
        if (!bounds.Contains(a) || !bounds.Contains(b))
            continue;
        ++pairs;
        found += TraceWireCourse(clean, a, b).found ? 1 : 0;
    }
    std::printf("%-14s clean: found %d/%d\n", name, found, pairs);
    scores.cleanPairs += pairs;
    scores.cleanFound += found;
}

void Evaluate(const char* path, const Options& options, Scores& scores) {
    const CxImage clean = LoadPhotograph(path);
    const char* name = PhotographName(path);
    // The wires are bench_wire_quality's for the same photograph and seed; the stretches and
    // the clean pairs draw from a random sequence of their own.
    const auto seed = static_cast<std::uint32_t>(std::hash<std::string>{}(name)) ^ options.seed;
    std::mt19937 wires(seed);
    std::mt19937 random(seed ^ 0x9e3779b9u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < options.wires; ++i) {
        const WireShape wire = RandomWire(clean.Width(), clean.Height(), wires);
        const auto [first, last] = InsideStretch(wire.curve, clean.Width(), clean.Height());
        if (first > last || last - first < 40) { // under 10 pixels across the picture
            std::printf("%-14s the wire hardly crosses the picture\n", name);
            continue;
        }
        std::vector<std::uint8_t> trueMask;
        const CxImage wired = DrawWire(
            clean, wire, DistanceToWire(wire, clean.Width(), clean.Height(), 7.0), trueMask);
        EvaluateStretch(name, "full", clean, wired, wire, first, last, options, scores);
        // A part of 15 to 60 % of the stretch.
        const auto span = static_cast<std::size_t>((last - first) * (0.15 + 0.45 * unit(random)));
        const auto start = first + static_cast<std::size_t>((last - first - span) * unit(random));
        EvaluateStretch(name, "part", clean, wired, wire, start, start + span, options, scores);
    }
    EvaluateClean(name, clean, options, random, scores);
}

void PrintMedians(const char* set, const Scores& s) {
    if (s.cases == 0 && s.cleanPairs == 0)
        return;
    std::printf("%s: found %d/%d  within median %.2f  PSNR medians none %.2f exact %.2f traced "
                "%.2f  traced worse than none %d  stray pixels exact %ld traced %ld  clean "
                "found %d/%d\n",
                set, s.found, s.cases, Median(s.within), Median(s.none), Median(s.exact),
                Median(s.traced), s.worse, s.strayExact, s.strayTraced, s.cleanFound, s.cleanPairs);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    Scores smooth, textured;
    Scores* set = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--size" && i + 1 < argc)
            options.size =
                std::clamp(std::atoi(argv[++i]), WireTool::kSmallestSize, WireTool::kLargestSize);
        else if (word == "--wires" && i + 1 < argc)
            options.wires = std::atoi(argv[++i]);
        else if (word == "--pairs" && i + 1 < argc)
            options.pairs = std::atoi(argv[++i]);
        else if (word == "--seed" && i + 1 < argc)
            options.seed = static_cast<std::uint32_t>(std::atoi(argv[++i]));
        else if (word == "--smooth")
            set = &smooth;
        else if (word == "--textured")
            set = &textured;
        else if (set != nullptr)
            Evaluate(argv[i], options, *set);
        else {
            std::fprintf(stderr, "usage: bench_course_quality [--size N] [--wires N] [--pairs N] "
                                 "[--seed N] --smooth PHOTO... --textured PHOTO...\n");
            return 2;
        }
    }
    PrintMedians("smooth", smooth);
    PrintMedians("textured", textured);
}
