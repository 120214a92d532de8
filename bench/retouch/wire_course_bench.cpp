// Tracing a wire's course: between two points 3000 pixels apart on a 6000 x 4000 picture
// (a soft noisy gradient crossed by a dark sagging wire two pixels wide), next to OpenCV's
// intelligent scissors on the same corridor; the retrace as the pointer moves near the second
// point; and the Wire tool's Ctrl+click stroke along a course next to the same removal given
// the course's pixels as drag positions.
#include "bench/retouch/drawn_wire.h"
#include "document/retouch_document.h"
#include "retouch/wire_course.h"
#include "tools/wire_tool.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc/segmentation.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr Rgba kWireColour{28, 30, 34, 255};

// A gentle gradient with a little noise (a few levels either way), the same for a seed.
CxImage NoisyGradient(int width, int height, std::uint32_t seed) {
    CxImage picture;
    picture.Create(width, height, 24);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.TopDownRow(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t noise = random();
            auto level = [&](double base, int bits) {
                return static_cast<std::uint8_t>(base + static_cast<int>((noise >> bits) % 7) - 3);
            };
            // Blue, green, red in memory: a sky paling towards the bottom right.
            row[3 * x] = level(200 + 30.0 * x / width, 0);
            row[3 * x + 1] = level(150 + 40.0 * y / height, 8);
            row[3 * x + 2] = level(110 + 30.0 * (x + y) / (width + height), 16);
        }
    }
    return picture;
}

struct WiredScene {
    CxImage picture;
    WireShape wire;
    Point first, second;
};

// The gradient crossed by `wire`; the two points are on it, the first at x = `firstX`, the
// second the first point of the wire at least `apart` pixels from it.
WiredScene MakeScene(int width, int height, WireShape wire, double firstX, double apart) {
    WiredScene scene;
    scene.wire = std::move(wire);
    const CxImage clean = NoisyGradient(width, height, 1);
    std::vector<std::uint8_t> mask;
    scene.picture =
        DrawWire(clean, scene.wire, DistanceToWire(scene.wire, width, height, 3.0), mask);
    const std::vector<CurvePoint>& curve = scene.wire.curve;
    std::size_t i = 0;
    while (i + 1 < curve.size() && curve[i].x < firstX)
        ++i;
    scene.first = Rounded(curve[i]);
    while (i + 1 < curve.size() &&
           std::hypot(curve[i].x - scene.first.x, curve[i].y - scene.first.y) < apart)
        ++i;
    scene.second = Rounded(curve[i]);
    return scene;
}

// 6000 x 4000, the wire sagging 300 pixels below the line from 1400 to 2000 on the left and
// right edges.
const WiredScene& LargeScene() {
    static const WiredScene scene =
        MakeScene(6000, 4000, SaggingWire(6000, 1400, 2000, 300, 2.0, kWireColour), 1500, 3000);
    return scene;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_TraceWireCourse(benchmark::State& state) {
    const WiredScene& scene = LargeScene();
    for (auto _ : state) {
        WireCourse course = TraceWireCourse(scene.picture, scene.first, scene.second);
        benchmark::DoNotOptimize(course.points.data());
    }
}

// OpenCV's intelligent scissors between the same points: features of the corridor (the
// rectangle around the two points widened by 24 + length/16 pixels each side, clipped to the
// picture), the map of paths from the first point, the contour to the second. Our tracing
// and theirs alternate, so that both see the same machine.
void BM_IntelligentScissors(benchmark::State& state) {
    const WiredScene& scene = LargeScene();
    const Point a = scene.first;
    const Point b = scene.second;
    const int margin = 24 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 16);
    const Rect corridor =
        Intersect({std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
                   std::max(a.x, b.x) + margin + 1, std::max(a.y, b.y) + margin + 1},
                  scene.picture.Bounds());
    // The picture's rows lie top-down in one block, blue, green, red: OpenCV's own layout.
    const cv::Mat whole(scene.picture.Height(), scene.picture.Width(), CV_8UC3,
                        const_cast<std::uint8_t*>(scene.picture.TopDownRow(0)),
                        static_cast<std::size_t>(scene.picture.RowStride()));
    const cv::Mat crop =
        whole(cv::Rect(corridor.left, corridor.top, corridor.Width(), corridor.Height()));
    const cv::Point from(a.x - corridor.left, a.y - corridor.top);
    const cv::Point to(b.x - corridor.left, b.y - corridor.top);
    Clock::duration ours{}, theirs{};
    std::vector<cv::Point> contour;
    for (auto _ : state) {
        auto start = Clock::now();
        WireCourse course = TraceWireCourse(scene.picture, a, b);
        benchmark::DoNotOptimize(course.points.data());
        ours += Clock::now() - start;
        start = Clock::now();
        cv::segmentation::IntelligentScissorsMB scissors;
        scissors.applyImage(crop);
        scissors.buildMap(from);
        scissors.getContour(to, contour);
        benchmark::DoNotOptimize(contour.data());
        theirs += Clock::now() - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = Milliseconds(ours) / n;
    state.counters["theirs_ms"] = Milliseconds(theirs) / n;
    state.counters["ratio"] = Milliseconds(ours) / Milliseconds(theirs);
    state.counters["corridor_px"] = static_cast<double>(corridor.Width()) * corridor.Height();
}

// The pointer near the second point, moving along the wire with Ctrl held: a tracer from the
// first point, which has traced to the second once, retraces to points 3 pixels apart along
// the wire within 30 pixels of the second point, back and forth.
void BM_CourseLiveMove(benchmark::State& state) {
    const WiredScene& scene = LargeScene();
    std::vector<Point> moves;
    for (const CurvePoint p : scene.wire.curve) {
        if (std::abs(p.x - scene.second.x) <= 30 && std::fmod(p.x, 3.0) == 0)
            moves.push_back(Rounded(p));
    }
    for (std::size_t i = moves.size() - 1; i-- > 1;)
        moves.push_back(moves[i]);
    WireCourseTracer tracer(scene.picture, scene.first);
    benchmark::DoNotOptimize(tracer.TraceTo(scene.second).points.data());
    std::size_t next = 0;
    Clock::duration moving{};
    for (auto _ : state) {
        const auto start = Clock::now();
        WireCourse course = tracer.TraceTo(moves[next]);
        benchmark::DoNotOptimize(course.points.data());
        moving += Clock::now() - start;
        next = (next + 1) % moves.size();
    }
    state.counters["move_us"] = std::chrono::duration<double, std::micro>(moving).count() /
                                static_cast<double>(state.iterations());
}

// 1600 x 1000, the wire sagging 90 pixels, the points 1300 pixels apart.
const WiredScene& SmallScene() {
    static const WiredScene scene =
        MakeScene(1600, 1000, SaggingWire(1600, 380, 520, 90, 2.0, kWireColour), 150, 1300);
    return scene;
}

// The whole Ctrl+click at size 15, refined (a press at the first point, the trace to the
// second, the release) against the same removal given the course's pixels as drag
// positions, each on a fresh document, alternating.
void BM_TraceStrokeOverPositions(benchmark::State& state) {
    constexpr int kSize = 15;
    const WiredScene& scene = SmallScene();
    const CxImage& picture = scene.picture;
    std::vector<Point> positions =
        PixelsAlong(TraceWireCourse(picture, scene.first, scene.second).points, picture.Width(),
                    picture.Height());
    if (!positions.empty() && positions.front() == scene.first)
        positions.erase(positions.begin());
    Clock::duration traced{}, along{};
    for (auto _ : state) {
        state.PauseTiming();
        RetouchDocument tracedDocument, alongDocument;
        tracedDocument.OpenPicture(picture);
        alongDocument.OpenPicture(picture);
        WireTool tracing(tracedDocument), dragging(alongDocument);
        for (WireTool* tool : {&tracing, &dragging}) {
            tool->SetRefined(true);
            tool->SeedJitter(1);
        }
        state.ResumeTiming();

        auto start = Clock::now();
        tracing.OnToolButtonDown(scene.first, kSize);
        tracing.OnToolTrace(scene.second, kSize);
        tracing.OnToolButtonUp();
        traced += Clock::now() - start;
        start = Clock::now();
        dragging.OnToolButtonDown(scene.first, kSize);
        for (const Point p : positions)
            dragging.OnToolMouseMove(p, kSize, true);
        dragging.OnToolButtonUp();
        along += Clock::now() - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["traced_ms"] = Milliseconds(traced) / n;
    state.counters["positions_ms"] = Milliseconds(along) / n;
    state.counters["ratio"] = Milliseconds(traced) / Milliseconds(along);
    state.counters["positions"] = static_cast<double>(positions.size());
}

} // namespace

BENCHMARK(BM_TraceWireCourse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntelligentScissors)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CourseLiveMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceStrokeOverPositions)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
