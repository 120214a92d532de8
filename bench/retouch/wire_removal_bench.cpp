// Both Wire modes on a patch of real sky crossed by a wire, at the Wire tool's sizes, next to
// OpenCV's Telea inpainting (radius 4) of the same patch given the wire's mask.
#include "retouch/patch.h"
#include "retouch/refined_wire_removal.h"
#include "retouch/wire_removal.h"

#include <benchmark/benchmark.h>
#include <opencv2/photo.hpp>

#include <chrono>
#include <string>

namespace {

// The wire: a slanted dark cable two pixels thick through the patch's centre, a pixel up for
// every four to the right.
bool IsOnWire(int x, int y, int side) {
    const int centreY = side / 2 + (x - side / 2) / 4;
    return y == centreY || y == centreY + 1;
}

// The Wire tool's patch for `size` (side 2 (size/2 + 10) + 1) cut from the sky, with a wire.
CxImage WiredPatch(int size) {
    CxImage sky;
    if (!sky.LoadFile(MENDORA_SKY))
        return sky;
    CxImage patch;
    ExtractPatch(sky, {sky.Width() / 2, sky.Height() / 2}, size / 2 + 10, patch);
    for (int y = 0; y < patch.Height(); ++y)
        for (int x = 0; x < patch.Width(); ++x)
            if (IsOnWire(x, y, patch.Width()))
                patch.SetPixel(x, y, {25, 25, 30, 255});
    return patch;
}

void BM_RemoveWire(benchmark::State& state) {
    const CxImage wired = WiredPatch(static_cast<int>(state.range(0)));
    WireJitterRandom random(1);
    CxImage patch;
    for (auto _ : state) {
        patch.CopyFrom(wired); // RemoveWire works in place
        // As the Wire tool calls it: without the stage timings.
        benchmark::DoNotOptimize(
            RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, nullptr, random));
    }
}

// A press (no direction known), and a drag position, which knows the stroke's direction and
// what its earlier positions found.
void BM_RemoveWireRefined(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool drag = state.range(1) != 0;
    const StrokeDirection direction = drag ? StrokeDirection{4.0f, 1.0f} : StrokeDirection{};
    const CxImage wired = WiredPatch(size);
    WireJitterRandom random(1);
    WireStroke stroke;
    CxImage patch;
    for (auto _ : state) {
        patch.CopyFrom(wired);
        benchmark::DoNotOptimize(
            RemoveWireRefined(patch, size / 2, random, direction, drag ? &stroke : nullptr));
    }
}

// The refined step (at a press or a drag position) against the defined one, alternating call
// by call so that both see the same machine: this machine's speed drifts too much for
// separate runs.
void BM_RefinedOverDefined(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool drag = state.range(1) != 0;
    const StrokeDirection direction = drag ? StrokeDirection{4.0f, 1.0f} : StrokeDirection{};
    const CxImage wired = WiredPatch(size);
    WireJitterRandom random(1);
    WireStroke stroke;
    CxImage patch;
    using Clock = std::chrono::steady_clock;
    Clock::duration defined{}, refined{};
    for (auto _ : state) {
        patch.CopyFrom(wired);
        auto start = Clock::now();
        benchmark::DoNotOptimize(
            RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, nullptr, random));
        defined += Clock::now() - start;
        patch.CopyFrom(wired);
        start = Clock::now();
        benchmark::DoNotOptimize(
            RemoveWireRefined(patch, size / 2, random, direction, drag ? &stroke : nullptr));
        refined += Clock::now() - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["defined_us"] = std::chrono::duration<double, std::micro>(defined).count() / n;
    state.counters["refined_us"] = std::chrono::duration<double, std::micro>(refined).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(refined).count() /
                              std::chrono::duration<double>(defined).count();
}

void BM_TeleaInpaint(benchmark::State& state) {
    const CxImage wired = WiredPatch(static_cast<int>(state.range(0)));
    const int side = wired.Width();
    cv::Mat source(side, side, CV_8UC3);
    cv::Mat mask(side, side, CV_8UC1);
    for (int row = 0; row < side; ++row) {
        for (int x = 0; x < side; ++x) {
            const int y = side - 1 - row;
            const Rgba c = wired.PixelColor(x, y);
            source.at<cv::Vec3b>(row, x) = {c.blue, c.green, c.red};
            mask.at<std::uint8_t>(row, x) = IsOnWire(x, y, side) ? 255 : 0;
        }
    }
    cv::Mat result;
    for (auto _ : state) {
        cv::inpaint(source, mask, result, 4, cv::INPAINT_TELEA);
        benchmark::DoNotOptimize(result.data);
    }
}

} // namespace

BENCHMARK(BM_RemoveWire)->Arg(5)->Arg(25)->Arg(51)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveWireRefined)
    ->ArgNames({"size", "drag"})
    ->ArgsProduct({{5, 25, 51}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefinedOverDefined)
    ->ArgNames({"size", "drag"})
    ->ArgsProduct({{25, 51}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeleaInpaint)->Arg(5)->Arg(25)->Arg(51)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
