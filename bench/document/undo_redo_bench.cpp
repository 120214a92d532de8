// Undo and Redo of a Wire stroke of 200 positions at size 51 on a 6000 x 4000 picture, the
// History panel's jump back over 100 such strokes, and the bytes a step holds for Redo next to
// its undo records. No view: the repaint of the changed squares is not counted.
#include "bench/tools/wired_picture.h"
#include "document/retouch_document.h"
#include "tools/wire_tool.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSize = 51;
constexpr int kPositions = 200;
// Wires 38 rows apart: a stroke's squares (71 pixels high) reach no other wire.
constexpr int kFirstWireRow = 100;
constexpr int kWireSpacing = 38;
constexpr int kStrokes = 100;

CxImage PictureWithWires(int wires) {
    CxImage picture = WiredPicture(kWidth, kHeight, kFirstWireRow);
    for (int k = 1; k < wires; ++k)
        for (const int y : {kFirstWireRow + k * kWireSpacing, kFirstWireRow + k * kWireSpacing + 1})
            for (int x = 0; x < kWidth; ++x)
                picture.SetColourAt({x, y}, {30, 30, 30, 255});
    return picture;
}

// One step: a stroke along wire `k`, 3 pixels between positions, as a quick drag gives.
void Stroke(WireTool& tool, int k) {
    const int row = kFirstWireRow + k * kWireSpacing;
    tool.OnToolButtonDown({1000, row}, kSize);
    for (int i = 1; i < kPositions; ++i)
        tool.OnToolMouseMove({1000 + 3 * i, row}, kSize, true);
    tool.OnToolButtonUp();
}

// A document holding `strokes` steps, made on first use and kept for the benchmarks that need
// as many: the strokes take seconds.
template <int strokes> RetouchDocument& DocumentWithStrokes() {
    static RetouchDocument document;
    static const bool made = [] {
        document.OpenPicture(PictureWithWires(strokes));
        WireTool tool(document);
        tool.SeedJitter(1);
        for (int k = 0; k < strokes; ++k)
            Stroke(tool, k);
        return true;
    }();
    (void)made;
    return document;
}

void BM_UndoStroke200Size51(benchmark::State& state) {
    RetouchDocument& document = DocumentWithStrokes<1>();
    for (auto _ : state) {
        document.Undo();
        state.PauseTiming();
        document.Redo();
        state.ResumeTiming();
    }
}

void BM_RedoStroke200Size51(benchmark::State& state) {
    RetouchDocument& document = DocumentWithStrokes<1>();
    for (auto _ : state) {
        state.PauseTiming();
        document.Undo();
        state.ResumeTiming();
        document.Redo();
    }
}

void BM_HistoryJumpBack100Strokes(benchmark::State& state) {
    RetouchDocument& document = DocumentWithStrokes<kStrokes>();
    for (auto _ : state) {
        document.JumpTo(0);
        state.PauseTiming();
        document.JumpTo(kStrokes);
        state.ResumeTiming();
    }
}

// The bytes held per step with every step done (the undo records alone) and with every step
// undone (what Redo needs); extra_bytes_for_redo is what undoing added.
void BM_BytesHeldPerStep(benchmark::State& state) {
    RetouchDocument& document = DocumentWithStrokes<kStrokes>();
    const UndoHistory& history = document.History();
    std::int64_t undoBytes = 0;
    std::int64_t redoBytes = 0;
    for (auto _ : state) {
        document.JumpTo(kStrokes);
        undoBytes = history.ByteTotal();
        document.JumpTo(0);
        redoBytes = history.ByteTotal();
    }
    document.JumpTo(kStrokes);
    state.counters["undo_record_bytes_per_step"] = static_cast<double>(undoBytes) / kStrokes;
    state.counters["redo_bytes_per_step"] = static_cast<double>(redoBytes) / kStrokes;
    state.counters["extra_bytes_for_redo"] = static_cast<double>(redoBytes - undoBytes);
    state.counters["picture_bytes"] = static_cast<double>(document.Picture().DataSize());
}

} // namespace

BENCHMARK(BM_UndoStroke200Size51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoStroke200Size51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryJumpBack100Strokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytesHeldPerStep)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
