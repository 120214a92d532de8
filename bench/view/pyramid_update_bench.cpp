// What keeping the view's pyramid current costs a Wire position: a size-51 drag along a wire
// across a 6000 x 4000 picture, each position's step alone and the update of the pyramid under
// the square the step changed, timed side by side in the same iterations; and, as for a
// picture with a colour profile, the same update of a pyramid in the screen's colours. The
// view takes the changes when it paints, at most once a screen frame: with the pointer reporting
// four positions a frame (240 Hz), the union of four squares once (frame_added).
#include "bench/tools/wired_picture.h"
#include "document/retouch_document.h"
#include "tools/wire_tool.h"
#include "view/display_colours.h"
#include "view/picture_pyramid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kWireRow = 2000;
constexpr int kSize = 51;
constexpr int kStrokeLength = 300;
constexpr int kPositionsPerFrame = 4;

// Process CPU time: the machine is shared, so wall time says more about the neighbours.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// What reading the clock adds to each interval timed with it (a system call, a microsecond or
// more on a virtual machine): the median of empty intervals, taken off every interval below.
double ClockCost() {
    std::vector<double> empty(2001);
    for (double& interval : empty) {
        const double begin = CpuSeconds();
        interval = CpuSeconds() - begin;
    }
    std::nth_element(empty.begin(), empty.begin() + 1000, empty.end());
    return empty[1000];
}

// Keeps the rectangle each step reports, as the view hears it.
class ReportingDocument : public RetouchDocument {
public:
    Rect changed;

protected:
    void ShowChange(const Rect& rect) override { changed = rect; }
};

void WirePositionAndPyramidUpdate(benchmark::State& state) {
    ReportingDocument document;
    document.OpenPicture(WiredPicture(kWidth, kHeight, kWireRow));
    PicturePyramid pyramid;
    pyramid.Build(document.Picture());
    // Debian's icc-profiles-free.
    std::ifstream file("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", std::ios::binary);
    const auto colours = DisplayColours::Make(
        {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}, {});
    PicturePyramid convertedPyramid;
    convertedPyramid.Build(document.Picture(), colours.get());
    PicturePyramid framePyramid;
    framePyramid.Build(document.Picture());
    Rect frameChanged;
    double profiled = 0;
    double frame = 0;
    WireTool tool(document);
    tool.SeedJitter(1);
    double step = 0;
    double update = 0;
    double changedPixels = 0;
    const double clock = ClockCost();
    long i = 0;
    tool.OnToolButtonDown({1000, kWireRow}, kSize);
    for (auto _ : state) {
        ++i;
        const double begin = CpuSeconds();
        tool.OnToolMouseMove({1000 + static_cast<int>(i % 4000), kWireRow}, kSize, true);
        const double stepped = CpuSeconds();
        pyramid.Update(document.changed);
        const double updated = CpuSeconds();
        convertedPyramid.Update(document.changed);
        profiled += CpuSeconds() - updated - clock;
        const double framed = CpuSeconds();
        frameChanged = Union(frameChanged, document.changed);
        if (i % kPositionsPerFrame == 0) {
            framePyramid.Update(frameChanged);
            frameChanged = {};
        }
        frame += CpuSeconds() - framed - clock;
        update += updated - stepped - clock;
        step += stepped - begin - clock;
        changedPixels += static_cast<double>(document.changed.Width()) * document.changed.Height();
        if (i % kStrokeLength == 0) {
            tool.OnToolButtonUp();
            tool.OnToolButtonDown({1000 + static_cast<int>(i % 4000), kWireRow}, kSize);
        }
    }
    tool.OnToolButtonUp();
    const double positions = static_cast<double>(state.iterations());
    state.counters["step_us"] = 1e6 * step / positions;
    state.counters["update_us"] = 1e6 * update / positions;
    state.counters["added"] = update / step;
    state.counters["profiled_update_us"] = 1e6 * profiled / positions;
    state.counters["profiled_added"] = profiled / step;
    state.counters["frame_added"] = frame / step;
    state.counters["changed_pixels"] = changedPixels / positions;
    state.counters["clock_us"] = 1e6 * clock;
}

} // namespace

BENCHMARK(WirePositionAndPyramidUpdate)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
