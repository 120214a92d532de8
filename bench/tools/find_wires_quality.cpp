// How well Find Wires finds wires drawn across photographs, and how well removing them all
// (remove-wires --refined: one traced Wire stroke along every course found) restores the
// photograph, next to OpenCV's Telea inpainting given the true mask. Per photograph: the
// recall of wire length (the share of the true centre lines within 2 pixels of a course
// found), the precision (the share of the length found within 2 pixels of a true centre line),
// the band PSNR of both removals and of the same removal along the true centre lines with the
// true widths (what a perfect search would give: what the removal itself loses), and the
// pixels changed farther than 12 pixels from any true wire; then the totals and medians. On
// wire-free photographs: what is found at all.
//   bench_find_wires_quality [--wires N] [--seed N] --photos PHOTO... --wire-free PHOTO...
// The wires are dark and light, 1 to 4 pixels wide, straight or sagging, crossing one another.
#include "bench/retouch/drawn_wire.h"
#include "bench/retouch/photographs.h"
#include "bench/retouch/telea.h"
#include "document/retouch_document.h"
#include "retouch/wire_finder.h"
#include "tools/found_wires.h"
#include "tools/wire_tool.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kNear = 2.0;
constexpr double kFar = 12.0;

// A wire from the left edge to the right, or from the top to the bottom (one in four), dark or
// light, 1 to 4 pixels wide, sagging half the time.
WireShape RandomFindableWire(int width, int height, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const bool upright = random() % 4 == 0;
    const int across = upright ? height : width;
    const int along = upright ? width : height;
    const double y1 = along * (0.1 + 0.8 * unit(random));
    const double y2 =
        std::clamp(y1 + (unit(random) - 0.5) * 0.8 * along, 0.05 * along, 0.95 * along);
    const double sag = unit(random) < 0.5 ? 0.0 : unit(random) * 0.05 * across;
    const double widths[] = {1.0, 1.5, 2.0, 3.0, 4.0};
    const bool light = random() % 3 == 0;
    const auto shade = static_cast<std::uint8_t>(light ? 215 + random() % 40 : 15 + random() % 50);
    WireShape wire =
        SaggingWire(across, y1, y2, sag, widths[random() % 5], {shade, shade, shade, 255});
    if (upright)
        for (CurvePoint& p : wire.curve)
            std::swap(p.x, p.y);
    return wire;
}

// The share of `points` within kNear of `curve`'s points.
double ShareNear(const std::vector<CurvePoint>& points, const std::vector<CurvePoint>& curve) {
    if (points.empty())
        return 0;
    std::size_t near = 0;
    for (const CurvePoint p : points)
        for (const CurvePoint q : curve)
            if (std::hypot(p.x - q.x, p.y - q.y) <= kNear) {
                ++near;
                break;
            }
    return static_cast<double>(near) / points.size();
}

std::vector<CurvePoint> Inside(const std::vector<CurvePoint>& curve, int width, int height) {
    std::vector<CurvePoint> inside;
    for (const CurvePoint p : curve)
        if (p.x >= 0 && p.y >= 0 && p.x <= width - 1 && p.y <= height - 1)
            inside.push_back(p);
    return inside;
}

std::vector<CurvePoint> CourseOf(const FoundWire& wire) {
    std::vector<CurvePoint> points;
    for (const CoursePoint p : DenseCourse(wire.points))
        points.push_back({p.x, p.y});
    return points;
}

FoundWire TrueWire(const std::vector<CurvePoint>& curve, double width) {
    FoundWire wire;
    for (const CurvePoint p : curve)
        wire.points.push_back({p.x, p.y});
    wire.width = width;
    return wire;
}

CxImage RemoveAll(const CxImage& wired, const std::vector<FoundWire>& wires) {
    RetouchDocument document;
    document.OpenPicture(CxImage(wired));
    WireTool tool(document);
    tool.SetRefined(true);
    tool.SeedJitter(7);
    RemoveFoundWires(tool, wires);
    return document.Picture();
}

struct Totals {
    double trueLength = 0, recalled = 0, foundLength = 0, precise = 0;
    long farChanged = 0;
    std::vector<double> ours, exact, telea;
};

void ScorePhotograph(const char* argument, int wires, std::mt19937& random, Totals& totals) {
    const CxImage clean = LoadPhotograph(argument);
    const int width = clean.Width(), height = clean.Height();
    CxImage wired(clean);
    std::vector<CurvePoint> allCurves;
    std::vector<std::uint8_t> trueMask(static_cast<std::size_t>(width) * height, 0);
    std::vector<double> distance(trueMask.size(), 1e9);
    std::vector<std::vector<CurvePoint>> truths;
    std::vector<FoundWire> exact;
    for (int i = 0; i < wires; ++i) {
        const WireShape wire = RandomFindableWire(width, height, random);
        const std::vector<double> d = DistanceToWire(wire, width, height, kFar);
        std::vector<std::uint8_t> mask;
        wired = DrawWire(wired, wire, d, mask);
        for (std::size_t k = 0; k < mask.size(); ++k) {
            trueMask[k] |= mask[k];
            distance[k] = std::min(distance[k], d[k]);
        }
        truths.push_back(Inside(wire.curve, width, height));
        exact.push_back(TrueWire(truths.back(), wire.width));
        allCurves.insert(allCurves.end(), truths.back().begin(), truths.back().end());
    }
    const WireFinding finding = FindWires(wired);
    std::vector<CurvePoint> found;
    for (const FoundWire& w : finding.wires) {
        const auto course = CourseOf(w);
        found.insert(found.end(), course.begin(), course.end());
    }
    double trueLength = 0, recalled = 0;
    for (const auto& truth : truths) {
        // Curve points are a quarter pixel apart.
        trueLength += 0.25 * truth.size();
        recalled += 0.25 * truth.size() * ShareNear(truth, found);
    }
    const double precise = found.size() * ShareNear(found, allCurves);
    const CxImage ours = RemoveAll(wired, finding.wires);
    long farChanged = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (distance[static_cast<std::size_t>(y) * width + x] > kFar &&
                ours.ColourAt({x, y}) != wired.ColourAt({x, y}))
                ++farChanged;
    const double oursPsnr = BandPsnr(ours, clean, distance);
    const double exactPsnr = BandPsnr(RemoveAll(wired, exact), clean, distance);
    const double teleaPsnr = BandPsnr(Telea(wired, trueMask), clean, distance);
    std::printf("%-22s found %2zu  recall %5.1f%%  precision %5.1f%%  band PSNR ours %.2f "
                "(true courses %.2f) Telea %.2f dB  changed far %ld\n",
                PhotographName(argument), finding.wires.size(), 100 * recalled / trueLength,
                found.empty() ? 100.0 : 100 * precise / found.size(), oursPsnr, exactPsnr,
                teleaPsnr, farChanged);
    totals.trueLength += trueLength;
    totals.recalled += recalled;
    totals.foundLength += found.size();
    totals.precise += precise;
    totals.farChanged += farChanged;
    totals.ours.push_back(oursPsnr);
    totals.exact.push_back(exactPsnr);
    totals.telea.push_back(teleaPsnr);
}

// What is found on a photograph without wires: every find is a false one.
void ScoreWireFree(const char* argument, long& finds, double& length) {
    const WireFinding finding = FindWires(LoadPhotograph(argument));
    double here = 0;
    for (const FoundWire& w : finding.wires)
        here += CourseOf(w).size();
    std::printf("%-22s wire-free: %zu found, %.0f px\n", PhotographName(argument),
                finding.wires.size(), here);
    finds += static_cast<long>(finding.wires.size());
    length += here;
}

} // namespace

int main(int argc, char** argv) {
    int wires = 3;
    std::uint32_t seed = 1;
    std::vector<const char*> photos, wireFree;
    std::vector<const char*>* list = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--wires" && i + 1 < argc)
            wires = std::atoi(argv[++i]);
        else if (word == "--seed" && i + 1 < argc)
            seed = static_cast<std::uint32_t>(std::atol(argv[++i]));
        else if (word == "--photos")
            list = &photos;
        else if (word == "--wire-free")
            list = &wireFree;
        else if (list != nullptr)
            list->push_back(argv[i]);
        else {
            std::fprintf(stderr, "usage: bench_find_wires_quality [--wires N] [--seed N] "
                                 "--photos PHOTO... --wire-free PHOTO...\n");
            return 2;
        }
    }
    std::mt19937 random(seed);
    Totals totals;
    for (const char* photo : photos)
        ScorePhotograph(photo, wires, random, totals);
    long finds = 0;
    double falseLength = 0;
    for (const char* photo : wireFree)
        ScoreWireFree(photo, finds, falseLength);
    if (!photos.empty())
        std::printf("all: recall %.1f%%  precision %.1f%%  median band PSNR ours %.2f dB (true "
                    "courses %.2f dB), Telea %.2f dB (ours - Telea %+.2f dB)  pixels changed far "
                    "from a wire %ld\n",
                    100 * totals.recalled / totals.trueLength,
                    totals.foundLength > 0 ? 100 * totals.precise / totals.foundLength : 100.0,
                    Median(totals.ours), Median(totals.exact), Median(totals.telea),
                    Median(totals.ours) - Median(totals.telea), totals.farChanged);
    if (!wireFree.empty())
        std::printf("wire-free: %ld false finds, %.0f px, on %zu photographs\n", finds, falseLength,
                    wireFree.size());
    return 0;
}
