// A Wire stroke of 200 positions at size 25 across a 6000 x 4000 picture, release included,
// and the stroke base refresh that ends it next to a plain memcpy of the same bytes.
#include "document/retouch_document.h"
#include "tools/wire_tool.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kWireRow = 2000;

// A soft gradient crossed by a horizontal wire.
CxImage WiredPicture() {
    CxImage picture;
    picture.Create(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = picture.RowPointer(y);
        for (int x = 0; x < kWidth; ++x) {
            const bool wire = kHeight - 1 - y == kWireRow || kHeight - 1 - y == kWireRow + 1;
            row[3 * x] = wire ? 30 : static_cast<std::uint8_t>(150 + x % 50);
            row[3 * x + 1] = wire ? 30 : static_cast<std::uint8_t>(120 + y % 40);
            row[3 * x + 2] = wire ? 30 : 90;
        }
    }
    return picture;
}

void BM_WireStroke200(benchmark::State& state) {
    RetouchDocument document;
    document.OpenPicture(WiredPicture());
    WireTool tool(document);
    tool.SeedJitter(1);
    for (auto _ : state) {
        tool.OnToolButtonDown(1000, kWireRow, 25);
        for (int i = 1; i < 200; ++i)
            tool.OnToolMouseMove(1000 + 3 * i, kWireRow, 25, true);
        tool.OnToolButtonUp();
    }
}

void BM_RefreshStrokeBase(benchmark::State& state) {
    RetouchDocument document;
    document.OpenPicture(WiredPicture());
    for (auto _ : state) {
        document.RefreshStrokeBase();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * document.Picture().DataSize());
}

void BM_MemcpySameBytes(benchmark::State& state) {
    const CxImage picture = WiredPicture();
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
