#include "gui/view/cx_view.h"

#include "core/image.h"
#include "gui/framework/window_message.h"
#include "gui/view/picture_image.h"
#include "view/paint_plan.h"
#include "view/tool_outline.h"
#include "view/view_notifications.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

QRect ToQRect(Rect r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

void CxView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    OnDraw(painter, event->region());
}

void CxView::OnDraw(QPainter& painter, const QRegion& invalid) {
    if (!HasImage()) {
        painter.fillRect(viewport()->rect(), background_);
        return;
    }
    // Shares the container's rows; nothing is copied or kept between paints.
    const QImage picture = WrapPicture(*image_);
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
    DrawOutline(painter);
}

void CxView::DrawOutline(QPainter& painter) const {
    if (!outlineShown_) {
        return;
    }
    const QPoint center = viewport()->mapFromGlobal(outlinePoint_);
    const ToolOutlineShape shape =
        ComputeToolOutline({center.x(), center.y()}, outlineSize_, geometry_.Zoom());
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    // Qt's outline of a w x h rectangle covers w + 1 pixels; the box's far edges are
    // excluded.
    const QRect box = ToQRect(shape.circleBox);
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    if (shape.hasCross) {
        // Qt draws both ends of a line; the second end is excluded.
        painter.drawLine(QPoint(shape.verticalFrom.x, shape.verticalFrom.y),
                         QPoint(shape.verticalTo.x, shape.verticalTo.y - 1));
        painter.drawLine(QPoint(shape.horizontalFrom.x, shape.horizontalFrom.y),
                         QPoint(shape.horizontalTo.x - 1, shape.horizontalTo.y));
    }
    painter.restore();
}

QRect CxView::OutlineBounds() const {
    const QPoint center = viewport()->mapFromGlobal(outlinePoint_);
    return ToQRect(
        ComputeToolOutline({center.x(), center.y()}, outlineSize_, geometry_.Zoom()).Bounds());
}

void CxView::InvalidateOutline() {
    viewport()->update(OutlineBounds());
}

void CxView::NotifyImagePos(std::int32_t x, std::int32_t y) {
    SendWindowMessage(notificationTarget_, WM_VIEW_IMAGE_POS, x, y);
}

void CxView::NotifyDisplayPos(std::int32_t x, std::int32_t y) {
    SendWindowMessage(notificationTarget_, WM_VIEW_DISPLAY_POS, x, y);
}

void CxView::NotifyClientPos(std::int32_t x, std::int32_t y) {
    SendWindowMessage(notificationTarget_, WM_VIEW_CLIENT_POS, x, y);
}

void CxView::NotifyInfoText(const char* text, std::int32_t second) {
    SendWindowMessage(notificationTarget_, WM_VIEW_INFO_TEXT, 0, second, text);
}

void CxView::NotifyToolDown(std::int32_t x, std::int32_t y) {
    SendWindowMessage(notificationTarget_, WM_VIEW_TOOL_DOWN, x, y);
}

void CxView::NotifyToolUp(std::int32_t x, std::int32_t y) {
    SendWindowMessage(notificationTarget_, WM_VIEW_TOOL_UP, x, y);
}

void CxView::OnZoomChanged(double zoom) {
    const ZoomHalves halves = SplitZoom(zoom);
    NotifyZoom(halves.low, halves.high);
}

void CxView::NotifyZoom(std::int32_t low, std::int32_t high) {
    SendWindowMessage(notificationTarget_, WM_VIEW_ZOOM, low, high);
}

void CxView::NotifyScroll(std::int32_t x, std::int32_t y) {
    SendWindowMessage(notificationTarget_, WM_VIEW_SCROLL, x, y);
}

void CxView::NotifyPixelText(const char* text, std::int32_t second) {
    SendWindowMessage(notificationTarget_, WM_VIEW_PIXEL_TEXT, 0, second, text);
}

void CxView::FormatPixelText(int x, int y, std::string& text) const {
    text.clear();
    if (image_ == nullptr || !image_->HasPixels() || x < 0 || y < 0 || x >= image_->Width() ||
        y >= image_->Height()) {
        return;
    }
    text = FormatPixelColour(image_->PixelColor(x, image_->Height() - 1 - y));
}

// The pointer's positions and the colour under it, or no point when it is off the picture.
void CxView::NotifyPointer(QPoint client) {
    if (!IsPointerOverImage()) {
        NotifyNoPointer();
        return;
    }
    const Point display = geometry_.ClientToDisplay({client.x(), client.y()});
    NotifyDisplayPos(Times100(display.x), Times100(display.y));
    const Point image = geometry_.ClientToImage({client.x(), client.y()});
    NotifyImagePos(Times100(image.x), Times100(image.y));
    FormatPixelText(image.x, image.y, pointerText_);
    NotifyPixelText(pointerText_.c_str(), 0);
    OnPointerInfo(geometry_.ClientToImageReal({client.x(), client.y()}), pointerText_);
    NotifyInfoText(pointerText_.c_str(), 0);
}

void CxView::NotifyNoPointer() {
    NotifyDisplayPos(0, -1);
    NotifyImagePos(0, -1);
    NotifyPixelText(nullptr, 0);
    NotifyInfoText(nullptr, 0);
}
