#include "gui/view/cx_view.h"

#include "core/image.h"
#include "gui/view/device_pixels.h"
#include "gui/view/picture_image.h"
#include "view/paint_plan.h"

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
    // Shares the container's rows; nothing is copied or kept between paints.
    const QImage picture = WrapPicture(standIn_ != nullptr ? *standIn_ : *image_);
    const double zoom = geometry_.Zoom();
    PaintPlan plan;
    for (const QRect& r : invalid) {
        plan = PlanPaint(geometry_, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        if (!plan.drawsPicture) {
            continue;
        }
        const QRect destination = ToQRect(plan.destination);
        const QRect source = ToQRect(plan.source);
        if (zoom == 1.0) {
            painter.drawImage(destination.topLeft(), picture, source);
        } else {
            painter.drawImage(destination, picture, source);
        }
        DrawOverlay(painter, destination, zoom);
    }
    for (const Rect& band : plan.background) {
        painter.fillRect(ToQRect(band), background_);
    }
    outline_.Draw(painter);
}

void CxView::OnZoomChanged(double zoom) {
    if (listener_ != nullptr) {
        listener_->OnZoomChanged(zoom);
    }
}
