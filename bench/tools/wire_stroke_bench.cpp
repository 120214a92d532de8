// A Wire stroke of 200 positions at size 25 across a 6000 x 4000 picture, release included,
// and the stroke base refresh that ends it next to a plain memcpy of the same bytes.
#include "bench/tools/wired_picture.h"
#include "document/retouch_document.h"
#include "tools/wire_tool.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kWireRow = 2000;

void BM_WireStroke200(benchmark::State& state) {
    RetouchDocument document;
    document.OpenPicture(WiredPicture(kWidth, kHeight, kWireRow));
    WireTool tool(document);
    tool.SeedJitter(1);
    for (auto _ : state) {
        tool.OnToolButtonDown({1000, kWireRow}, 25);
        for (int i = 1; i < 200; ++i)
            tool.OnToolMouseMove({1000 + 3 * i, kWireRow}, 25, true);
        tool.OnToolButtonUp();
    }
}

void BM_RefreshStrokeBase(benchmark::State& state) {
    RetouchDocument document;
    document.OpenPicture(WiredPicture(kWidth, kHeight, kWireRow));
    document.StrokeBase(); // taken at the first press, as after any stroke
    for (auto _ : state) {
        document.RefreshStrokeBase();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * document.Picture().DataSize());
}

void BM_MemcpySameBytes(benchmark::State& state) {
    const CxImage picture = WiredPicture(kWidth, kHeight, kWireRow);
    const auto bytes = static_cast<std::size_t>(picture.DataSize());
    std::vector<std::uint8_t> copy(bytes, 1); // touched, as the stroke base's pixels are
    for (auto _ : state) {
        std::memcpy(copy.data(), picture.RowPointer(kHeight - 1), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_WireStroke200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshStrokeBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
