// CorrectStampColours on the Stamp tool's patches (a = 16, b = size / 2) of real sky.
#include "retouch/patch.h"
#include "retouch/stamp_colour_correction.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CorrectStampColours(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int radius = size / 2 + 16;
    CxImage sky;
    sky.LoadFile(MENDORA_SKY);
    CxImage target, original;
    ExtractPatch(sky, {40, sky.Height() / 2}, radius, target);
    ExtractPatch(sky, {90, sky.Height() / 3}, radius, original);
    MakeDiscMask(target, size / 2);
    CxImage pattern;
    for (auto _ : state) {
        pattern.CopyFrom(original); // the correction works in place
        CorrectStampColours(target, pattern, 16, size / 2);
        benchmark::DoNotOptimize(pattern.RowPointer(0));
    }
}

} // namespace

BENCHMARK(BM_CorrectStampColours)->Arg(11)->Arg(25)->Arg(101)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
