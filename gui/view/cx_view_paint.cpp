#include "gui/view/cx_view.h"

#include "core/image.h"
#include "gui/view/device_pixels.h"
#include "gui/view/picture_image.h"
#include "view/display_reduction.h"
#include "view/pixel_grid.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

QRect ToQRect(Rect r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

void CxView::paintEvent(QPaintEvent* event) {
    sinceLastPaint_.restart();
    QPainter painter(viewport());
    // Painted in device pixels: at zoom 1 a picture pixel is a pixel of the screen.
    const double ratio = DeviceRatio();
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    OnDraw(painter, ToDeviceRegion(event->region(), ratio));
}

void CxView::OnDraw(QPainter& painter, const QRegion& invalid) {
    if (!HasImage()) {
        painter.fillRect(ToDeviceRect(viewport()->rect(), DeviceRatio()), background_);
        return;
    }
    TakeChanges();
    PaintPlan plan;
    for (const QRect& r : invalid) {
        plan = PlanPaint(geometry_, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        if (!plan.drawsPicture) {
            continue;
        }
        DrawPicture(painter, plan);
        DrawOverlay(painter, ToQRect(plan.destination), geometry_.Zoom());
    }
    for (const Rect& band : plan.background) {
        painter.fillRect(ToQRect(band), background_);
    }
    outline_.Draw(painter);
}

// Below zoom 1 the display pixels are worked out (display_reduction.h) and copied one to one;
// from zoom 1 on the pixels are stretched without smoothing, from the rows of what is drawn,
// and with the pixel grid shown, into a canvas that takes the grid before it is copied.
void CxView::DrawPicture(QPainter& painter, const PaintPlan& plan) {
    const double zoom = geometry_.Zoom();
    const QRect destination = ToQRect(plan.destination);
    if (zoom < 1.0) {
        const QImage canvas = Canvas(destination.width(), destination.height());
        // From zoom 0.5 on the picture itself is read, a pixel beyond the source at most.
        const Rect source = plan.source;
        const CxImage& picture = ReductionLevel(zoom) == 0
                                     ? InScreenColours({source.left - 1, source.top - 1,
                                                        source.right + 1, source.bottom + 1})
                                     : Shown();
        ReduceToDisplay(Pyramid(), picture, zoom, plan.display, canvas_.data(), canvas.width());
        painter.drawImage(destination.topLeft(), canvas);
        return;
    }
    const CxImage& drawn = InScreenColours(plan.source);
    const QImage picture = WrapPicture(drawn);
    const QRect source = ToQRect(plan.source);
    if (zoom == 1.0) {
        painter.drawImage(destination.topLeft(), picture, source);
        return;
    }
    if (!pixelGrid_ || zoom < kPixelGridZoom) {
        painter.drawImage(destination, picture, source);
        return;
    }
    QImage canvas = Canvas(destination.width(), destination.height());
    QPainter(&canvas).drawImage(canvas.rect(), picture, source);
    DrawPixelGrid(canvas_.data(), canvas.width(), plan.display, zoom);
    painter.drawImage(destination.topLeft(), canvas);
}

// Kept current at every zoom, for the changed squares only: a change is small, a rebuild of
// either is not.
void CxView::TakeChanges() {
    for (const QRect& r : changed_) {
        const Rect changed{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        screenCopy_.Update(changed);
        pyramid_.Update(changed);
    }
    changed_ = QRegion();
}

const CxImage& CxView::Shown() const {
    return standIn_ != nullptr ? *standIn_ : *image_;
}

const CxImage& CxView::InScreenColours(Rect area) {
    ScreenCopy& copy = standIn_ != nullptr ? standInScreenCopy_ : screenCopy_;
    return copy.IsSet() ? copy.Show(area) : Shown();
}

const PicturePyramid& CxView::Pyramid() {
    PicturePyramid& pyramid = standIn_ != nullptr ? standInPyramid_ : pyramid_;
    if (!pyramid.IsBuilt()) {
        pyramid.Build(Shown(), colours_.get());
    }
    return pyramid;
}

QImage CxView::Canvas(int width, int height) {
    const std::size_t words = static_cast<std::size_t>(width) * height;
    if (canvas_.size() < words) {
        canvas_.resize(words);
    }
    return QImage(reinterpret_cast<uchar*>(canvas_.data()), width, height, QImage::Format_RGB32);
}

void CxView::OnZoomChanged(double zoom) {
    if (listener_ != nullptr) {
        listener_->OnZoomChanged(zoom);
    }
}
