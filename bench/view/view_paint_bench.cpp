// A full repaint of a 1920 x 1080 image view showing a 6000 x 4000 picture, at the fitted zoom,
// at 1.0 and at 8.0, next to the floor: one plain QPainter::drawImage (no smoothing) of the same
// source and target rectangles, from the same rows, into an image of the same size and format.
// Below zoom 1 the view shows the area-averaged picture from its pyramid, made at the first
// repaint (timed on its own). The same repaints of the picture with an Adobe RGB profile, shown
// in the screen's colours from a copy converted where first shown (timed on its own).
// And the repaint after a size-51 Wire step (hint 4), which must paint
// no more than its rectangle.
// Qt spreads large draws over worker threads: the CPU column counts the whole process.
#include "bench/qt_benchmark_main.h"
#include "core/image.h"
#include "gui/framework/cx_doc.h"
#include "gui/view/cx_view.h"
#include "gui/view/picture_image.h"
#include "view/display_colours.h"
#include "view/paint_plan.h"
#include "view/picture_pyramid.h"
#include "view/screen_copy.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr QSize kClient{1920, 1080};

CxImage Gradient() {
    CxImage picture;
    picture.Create(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = picture.RowPointer(y);
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x);
            row[3 * x + 1] = static_cast<std::uint8_t>(y);
            row[3 * x + 2] = static_cast<std::uint8_t>(x + y);
        }
    }
    return picture;
}

class RecordingView : public CxView {
public:
    QRegion painted;

protected:
    void OnDraw(QPainter& painter, const QRegion& invalid) override {
        painted += invalid;
        CxView::OnDraw(painter, invalid);
    }
};

// One shown view on one document for every benchmark.
struct Scene {
    Scene() {
        document.OpenPicture(Gradient());
        document.AddView(&view);
        view.resize(kClient);
        view.show();
        QApplication::processEvents();
        view.AttachImage(&document.Picture());
    }
    // -1 for the fitted zoom. The picture's middle is in the middle of the window.
    void Zoom(double zoom) {
        if (zoom < 0) {
            view.FitImage();
        } else {
            view.SetZoom(zoom);
        }
        view.SetZoomAt(view.GetZoom(), kWidth / 2.0, kHeight / 2.0);
        view.viewport()->repaint();
    }
    CxDoc document;
    RecordingView view;
};

// Made in main, after the application and gone before it.
Scene* theScene = nullptr;

Scene& TheScene() {
    return *theScene;
}

// Debian's icc-profiles-free.
std::shared_ptr<const PictureMetadata> AdobeRgb() {
    std::ifstream file("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", std::ios::binary);
    auto metadata = std::make_shared<PictureMetadata>();
    metadata->icc.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return metadata;
}

// Attaches the picture again with or without its profile.
void UseProfile(Scene& scene, bool on) {
    scene.document.Picture().SetMetadata(on ? AdobeRgb() : nullptr);
    scene.view.AttachImage(&scene.document.Picture());
}

void ViewRepaint(benchmark::State& state, double zoom, bool profile) {
    Scene& scene = TheScene();
    UseProfile(scene, profile);
    if (profile && !scene.view.ConvertsColours()) {
        state.SkipWithError("the profile was not taken");
    }
    scene.Zoom(zoom);
    for (auto _ : state) {
        scene.view.viewport()->repaint();
    }
    state.counters["zoom"] = scene.view.GetZoom();
    UseProfile(scene, false);
}

// What the first repaint of a picture with a profile adds at zoom 1: the window's rectangle
// of the copy in the screen's colours converted (the pyramid in them: PyramidBuild/adobe_rgb).
void ScreenCopyFirstShown(benchmark::State& state) {
    Scene& scene = TheScene();
    const CxImage& picture = scene.document.Picture();
    const auto colours = DisplayColours::Make(AdobeRgb()->icc, {});
    const Rect window{(kWidth - kClient.width()) / 2, (kHeight - kClient.height()) / 2,
                      (kWidth + kClient.width()) / 2, (kHeight + kClient.height()) / 2};
    ScreenCopy copy;
    for (auto _ : state) {
        copy.Reset(&picture, colours.get());
        benchmark::DoNotOptimize(copy.Show(window).HasPixels());
    }
}

// What the first repaint below zoom 1 adds: the whole pyramid made from the picture, in the
// screen's colours for a picture with a profile.
void PyramidBuild(benchmark::State& state, bool profile) {
    Scene& scene = TheScene();
    const auto colours = profile ? DisplayColours::Make(AdobeRgb()->icc, {}) : nullptr;
    PicturePyramid pyramid;
    for (auto _ : state) {
        pyramid.Build(scene.document.Picture(), colours.get());
    }
}

void DrawImageFloor(benchmark::State& state, double zoom) {
    Scene& scene = TheScene();
    scene.Zoom(zoom);
    ViewGeometry geometry = scene.view.Geometry();
    const PaintPlan plan = PlanPaint(geometry, {0, 0, kClient.width(), kClient.height()});
    const QRect target(plan.destination.left, plan.destination.top, plan.destination.Width(),
                       plan.destination.Height());
    const QRect source(plan.source.left, plan.source.top, plan.source.Width(),
                       plan.source.Height());
    // The offscreen platform's windows paint into RGB32 images.
    QImage canvas(kClient, QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    for (auto _ : state) {
        const QImage picture = WrapPicture(scene.document.Picture());
        QPainter painter(&canvas);
        if (scene.view.GetZoom() == 1.0) {
            painter.drawImage(target.topLeft(), picture, source);
        } else {
            painter.drawImage(target, picture, source);
        }
    }
    benchmark::DoNotOptimize(canvas.constBits());
    state.counters["zoom"] = scene.view.GetZoom();
}

// The repaint a size-51 Wire step asks for at zoom 1.0; fails when more was painted.
void HintRepaintAfterWireStep(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.Zoom(1.0);
    QApplication::processEvents();
    const Rect step{2975, 1975, 3026, 2026};
    const Rect expected = ImageRectToClientRepaint(scene.view.Geometry(),
                                                   {step.left, step.top, step.right, step.bottom});
    const QRect hint(expected.left, expected.top, expected.Width(), expected.Height());
    scene.view.painted = QRegion();
    for (auto _ : state) {
        scene.document.PictureChanged(step);
        QApplication::processEvents();
    }
    if (!hint.contains(scene.view.painted.boundingRect())) {
        state.SkipWithError("painted more than the hint's rectangle");
    }
    state.counters["painted_pixels"] =
        scene.view.painted.boundingRect().width() * scene.view.painted.boundingRect().height();
}

BENCHMARK_CAPTURE(ViewRepaint, fitted, -1.0, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(DrawImageFloor, fitted, -1.0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(ViewRepaint, fitted_adobe_rgb, -1.0, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(ViewRepaint, zoom_1, 1.0, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(DrawImageFloor, zoom_1, 1.0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(ViewRepaint, zoom_1_adobe_rgb, 1.0, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(ViewRepaint, zoom_8, 8.0, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(DrawImageFloor, zoom_8, 8.0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(ViewRepaint, zoom_8_adobe_rgb, 8.0, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(PyramidBuild, plain, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(PyramidBuild, adobe_rgb, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(ScreenCopyFirstShown)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(HintRepaintAfterWireStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, theScene);
}
