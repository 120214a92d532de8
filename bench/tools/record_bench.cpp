// What the retouching record costs: writing a 200-position stroke's line to a file and flushing
// it, next to the stroke itself (bench_wire_stroke's BM_WireStroke200); and 200 strokes made
// again from their record next to the same strokes made through the tool.
#include "bench/tools/wired_picture.h"
#include "document/retouch_document.h"
#include "tools/record_format.h"
#include "tools/record_replay.h"
#include "tools/wire_tool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr int kWireRow = 1000;

// 200 strokes of 10 positions each along the wire, one after the other.
void MakeStrokes(WireTool& tool) {
    for (int stroke = 0; stroke < 200; ++stroke) {
        const int x = 100 + 14 * stroke;
        tool.OnToolButtonDown({x, kWireRow}, 25);
        for (int i = 1; i < 10; ++i)
            tool.OnToolMouseMove({x + i, kWireRow}, 25, true);
        tool.OnToolButtonUp();
    }
}

void BM_StrokeLineWrittenAndFlushed(benchmark::State& state) {
    RetouchDocument document;
    document.OpenPicture(WiredPicture(kWidth, kHeight, kWireRow));
    WireTool tool(document);
    tool.SetRefined(true);
    tool.OnToolButtonDown({100, kWireRow}, 25);
    for (int i = 1; i < 200; ++i)
        tool.OnToolMouseMove({100 + 3 * i, kWireRow}, 25, true);
    tool.OnToolButtonUp();
    const RecordStep& step = document.Record().Steps().back();
    std::FILE* file = std::tmpfile();
    for (auto _ : state) {
        const std::string line = RecordStepLine(step);
        std::fwrite(line.data(), 1, line.size(), file);
        std::fflush(file);
    }
    std::fclose(file);
}

void BM_200StrokesThroughTheTool(benchmark::State& state) {
    const CxImage picture = WiredPicture(kWidth, kHeight, kWireRow);
    RetouchDocument document;
    for (auto _ : state) {
        state.PauseTiming();
        document.OpenPicture(picture);
        WireTool tool(document);
        state.ResumeTiming();
        MakeStrokes(tool);
    }
}

void BM_200StrokesReplayed(benchmark::State& state) {
    const CxImage picture = WiredPicture(kWidth, kHeight, kWireRow);
    RetouchDocument document;
    document.OpenPicture(picture);
    WireTool tool(document);
    MakeStrokes(tool);
    const std::vector<RecordStep> steps = document.Record().Steps();
    for (auto _ : state) {
        state.PauseTiming();
        document.OpenPicture(picture);
        state.ResumeTiming();
        ReplayRecord(document, steps);
    }
}

} // namespace

BENCHMARK(BM_StrokeLineWrittenAndFlushed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_200StrokesThroughTheTool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_200StrokesReplayed)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
