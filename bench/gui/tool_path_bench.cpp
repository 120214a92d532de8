// One drag position of the tools through the whole program: the pointer's move reaches the
// real main window on the offscreen platform, goes through the view, the frame and the tools
// panel to the tool, which retouches, and the repaint it asks for is painted. Next to it, in
// the same iterations, the floor: the same tool step without any window, on a picture of its
// own at the same positions.
// A 6000 x 4000 picture at zoom 1, the Wire at size 51 dragged along a wire, the Stamp at size
// 101 previewing with colour correction.
#include "app/ini_file.h"
#include "app/options.h"
#include "app/recent_file_list.h"
#include "bench/qt_benchmark_main.h"
#include "bench/tools/wired_picture.h"
#include "document/retouch_document.h"
#include "gui/document/mendora_doc.h"
#include "gui/document/user_dialogs.h"
#include "gui/frame/main_frame.h"
#include "gui/framework/command_ids.h"
#include "gui/view/mendora_view.h"
#include "tools/stamp_tool.h"
#include "tools/wire_tool.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kWireRow = 2000;
constexpr int kWireSize = 51;
constexpr int kStampSize = 101;
// The drag goes to and fro over this many positions, one pixel apart, around the middle.
constexpr int kSpan = 600;
// A stroke ends (outside the timing) after this many positions, so that its undo records stay
// few.
constexpr int kStrokeLength = 300;

// The picture column of drag position i: to and fro over kSpan pixels around the middle.
int DragX(long i) {
    const long phase = i % (2 * kSpan);
    return kWidth / 2 - kSpan / 2 + static_cast<int>(phase < kSpan ? phase : 2 * kSpan - phase);
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
    long paints = 0;
};

// The program's main window as it starts, with the picture open at zoom 1 around the wire.
struct Program {
    Program() : options("/tmp") {
        options.Load(IniFile());
        options.ApplyStartupOverrides();
        frame.resize(1920, 1080);
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);
        frame.View().OnInitialUpdate();
        Reopen();
    }
    // Every run starts on the picture with its wire, as the floor's does.
    void Reopen() {
        document.OpenPicture(WiredPicture(kWidth, kHeight, kWireRow));
        frame.View().AttachImage(&document.Picture());
        frame.View().SetZoomAt(1.0, kWidth / 2.0, kWireRow);
        frame.UpdateCommandStates();
        QApplication::processEvents();
    }
    // The pointer goes over picture point (x, y) through the platform, as a user's would.
    void MoveTo(int x, int y) {
        const ViewGeometry& geometry = frame.View().Geometry();
        const Point client = geometry.DisplayToClient(geometry.ImageToDisplay({x, y}));
        QCursor::setPos(frame.View().viewport()->mapToGlobal(QPoint(client.x, client.y)));
        QApplication::processEvents();
    }
    QPoint PointerInWindow() { return frame.windowHandle()->mapFromGlobal(QCursor::pos()); }
    void Press() { QTest::mousePress(frame.windowHandle(), Qt::LeftButton, {}, PointerInWindow()); }
    void Release() {
        QTest::mouseRelease(frame.windowHandle(), Qt::LeftButton, {}, PointerInWindow());
    }

    COptions options;
    UserDialogs dialogs;
    CRecentFileList recent;
    CMendoraDoc document{options, dialogs, recent, QStringLiteral("Mendora")};
    CMainFrame frame{document, options};
};

Program* theProgram = nullptr;

// Process CPU time: the machine is shared, so wall time says more about the neighbours.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Times the two sides position by position, alternately, so that both see the same load:
// the whole path through the program and the tool step alone on a picture of its own.
class PairedTimer {
public:
    template <typename Step> void Floor(Step step) { floor_ += Timed(step); }
    template <typename Step> void Path(Step step) { path_ += Timed(step); }
    void Report(benchmark::State& state, const PaintCounter& counter) const {
        if (counter.paints == 0) {
            state.SkipWithError("no repaint reached the view");
        }
        const double positions = static_cast<double>(state.iterations());
        state.counters["path_us"] = 1e6 * path_ / positions;
        state.counters["step_us"] = 1e6 * floor_ / positions;
        state.counters["ratio"] = path_ / floor_;
        state.counters["path_positions_per_s"] = positions / path_;
    }

private:
    template <typename Step> static double Timed(Step step) {
        const double begin = CpuSeconds();
        step();
        return CpuSeconds() - begin;
    }
    double floor_ = 0;
    double path_ = 0;
};

void WireDrag(benchmark::State& state) {
    Program& program = *theProgram;
    program.Reopen();
    program.frame.Action(ID_WIRE_TOOL)->trigger();
    program.frame.View().SetOutlineSize(kWireSize);
    PaintCounter counter(program.frame.View().viewport());
    RetouchDocument alone;
    alone.OpenPicture(WiredPicture(kWidth, kHeight, kWireRow));
    WireTool tool(alone);
    PairedTimer timer;
    long i = 0;
    program.MoveTo(DragX(i), kWireRow);
    program.Press();
    tool.OnToolButtonDown({DragX(i), kWireRow}, kWireSize);
    for (auto _ : state) {
        const int x = DragX(++i);
        timer.Floor([&] { tool.OnToolMouseMove({x, kWireRow}, kWireSize, true); });
        timer.Path([&] { program.MoveTo(x, kWireRow); });
        if (i % kStrokeLength == 0) {
            program.Release();
            program.Press();
            tool.OnToolButtonUp();
            tool.OnToolButtonDown({x, kWireRow}, kWireSize);
        }
    }
    program.Release();
    tool.OnToolButtonUp();
    timer.Report(state, counter);
}

// The target lies above the wire's drag, far enough that the pattern never overlaps it.
constexpr int kTargetRow = kWireRow - 300;

void StampPreview(benchmark::State& state) {
    Program& program = *theProgram;
    program.Reopen();
    program.frame.Action(ID_STAMP_TOOL)->trigger();
    program.frame.View().SetOutlineSize(kStampSize);
    PaintCounter counter(program.frame.View().viewport());
    RetouchDocument alone;
    alone.OpenPicture(WiredPicture(kWidth, kHeight, kWireRow));
    StampTool tool(alone);
    PairedTimer timer;
    program.MoveTo(kWidth / 2, kTargetRow);
    program.Press();
    program.Release();
    tool.OnToolButtonDown({kWidth / 2, kTargetRow}, kStampSize);
    long i = 0;
    for (auto _ : state) {
        const int x = DragX(++i);
        timer.Floor([&] { tool.OnToolMouseMove({x, kWireRow}, true); });
        timer.Path([&] { program.MoveTo(x, kWireRow); });
    }
    QTest::keyClick(&program.frame.View(), Qt::Key_Escape);
    tool.Cancel();
    timer.Report(state, counter);
}

// Iteration time is both sides together; the counters give each side and their ratio.
BENCHMARK(WireDrag)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(StampPreview)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, theProgram);
}
