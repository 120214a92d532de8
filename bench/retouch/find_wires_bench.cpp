// Finding every wire of a 6000 x 4000 picture (a noisy sky above ground of blotchy texture,
// a few blocks for buildings, crossed by six wires, dark and light, sagging, two of them
// crossing), next to the classical line finder on the same picture: OpenCV's gray conversion,
// Canny edges and the probabilistic Hough transform.
#include "retouch/wire_finder.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Moves the three channels of one pixel towards `shade`. With `cover` between 0 and 1 the result
// stays between the old value and the shade, so the cast can't overflow. Where wires cross, the
// later one blends over the earlier.
void Blend(std::uint8_t* bgr, double cover, int shade) {
    for (int c = 0; c < 3; ++c)
        bgr[c] = static_cast<std::uint8_t>(std::lround(bgr[c] + cover * (shade - bgr[c])));
}

// Built on the first call and then shared, so both benchmarks measure the same pixels. They call
// it before their timed loops, which keeps the drawing out of the timings; the fixed seed repeats
// the noise from run to run.
const CxImage& Scene() {
    static const CxImage picture = [] {
        CxImage p;
        p.Create(kWidth, kHeight, 24);
        std::mt19937 random(1);
        // Ground texture: noise smoothed along rows by a running blend, different per row.
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = p.TopDownRow(y);
            double blotch = 100;
            for (int x = 0; x < kWidth; ++x) {
                const int noise = static_cast<int>(random() % 9) - 4;
                double level = 0;
                if (y < kHeight / 2) {
                    level = 200 - 40.0 * y / kHeight + noise;
                } else {
                    // A running average of values from 60 to 179, so neighbouring pixels along a
                    // row resemble each other and `blotch` stays in that range.
                    blotch = 0.9 * blotch + 0.1 * (60 + random() % 120);
                    level = blotch + noise;
                }
                // True for x / 700 equal to 1, 4 and 7: three blocks 700 pixels wide, starting
                // just below rows 1440, 1560 and 1680, so their tops stand out against the sky.
                const bool building = (x / 700) % 3 == 1 && y > kHeight / 2 - 600 + (x / 700) * 40;
                if (building)
                    level = 90 + noise;
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] =
                    static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
            }
        }
        struct Wire {
            double y0, y1, sag, width;
            int shade;
        };
        const Wire wires[] = {{400, 900, 300, 2, 30},   {700, 500, 150, 3, 25},
                              {1200, 1300, 0, 1.5, 40}, {300, 1800, 200, 2, 230},
                              {1500, 1700, 400, 4, 20}, {1900, 600, 100, 2.5, 35}};
        for (const Wire& w : wires)
            for (int x = 0; x < kWidth; ++x) {
                const double f = static_cast<double>(x) / kWidth;
                // The sag term is zero at both edges and full in the middle: the first wire hangs
                // at 650 + 300 = 950 there.
                const double centre = w.y0 + (w.y1 - w.y0) * f + 4 * w.sag * f * (1 - f);
                for (int y = static_cast<int>(centre - w.width); y <= centre + w.width + 1; ++y) {
                    // Distance is measured vertically. A wire of width 2 covers fully up to 0.5
                    // pixels from its centre and fades to nothing at 1.5.
                    const double cover =
                        std::clamp(w.width / 2 + 0.5 - std::abs(y - centre), 0.0, 1.0);
                    if (cover > 0 && y >= 0 && y < kHeight)
                        Blend(p.TopDownRow(y) + 3 * x, cover, w.shade);
                }
            }
        return p;
    }();
    return picture;
}

void BM_FindWires(benchmark::State& state) {
    const CxImage& picture = Scene();
    std::size_t found = 0;
    for (auto _ : state) {
        const WireFinding finding = FindWires(picture);
        found = finding.wires.size();
        benchmark::DoNotOptimize(finding);
    }
    state.counters["wires"] = static_cast<double>(found);
}
BENCHMARK(BM_FindWires)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

void BM_CannyHoughLinesP(benchmark::State& state) {
    const CxImage& picture = Scene();
    // Wraps the picture's own memory without copying; the cast is only for the constructor, since
    // the conversion below just reads it.
    const cv::Mat bgr(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(picture.TopDownRow(0)),
                      static_cast<std::size_t>(picture.RowStride()));
    std::size_t found = 0;
    for (auto _ : state) {
        cv::Mat gray, edges;
        cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
        cv::Canny(gray, edges, 50, 150);
        std::vector<cv::Vec4i> lines;
        // Steps of 1 pixel and 1 degree, at least 200 votes and 200 pixels of length, gaps up to
        // 10. One wire may give several segments, so this count isn't a count of wires.
        cv::HoughLinesP(edges, lines, 1, CV_PI / 180, 200, 200, 10);
        found = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["segments"] = static_cast<double>(found);
}
BENCHMARK(BM_CannyHoughLinesP)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

} // namespace

BENCHMARK_MAIN();
