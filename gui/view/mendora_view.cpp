#include "gui/view/mendora_view.h"

#include "app/options.h"
#include "gui/framework/command_ids.h"
#include "gui/framework/tool_input.h"
#include "view/paint_plan.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <utility>

CMendoraView::CMendoraView(const COptions& options, QWidget* parent)
    : CxView(parent), options_(options) {
    EnableScrollBars(options.scrollBars);
    SetHandMode(options.handMode);
    SetAlignment(Alignment::Centre);
}

void CMendoraView::OnInitialUpdate() {
    CxView::OnInitialUpdate();
    switch (options_.tool) {
    case ToolKind::None:
    case ToolKind::Wire:
        GiveToolCommand(ID_WIRE_TOOL);
        break;
    case ToolKind::Hand:
        GiveToolCommand(ID_HAND_TOOL);
        break;
    case ToolKind::Stamp:
        GiveToolCommand(ID_STAMP_TOOL);
        break;
    }
}

void CMendoraView::ShowNewPicture(CxImage* picture) {
    if (picture == nullptr || !options_.fitImageWhenOpened) {
        CxView::ShowNewPicture(picture);
        return;
    }
    // Fitting right after attaching: one paint, at the fitted zoom.
    setUpdatesEnabled(false);
    AttachImage(picture);
    setUpdatesEnabled(true);
    FitImageUntilZoomed();
    if (GetZoom() == 1.0) {
        RepaintAll();
    }
}

void CMendoraView::GiveToolCommand(int id) {
    if (toolCommand_) {
        toolCommand_(id);
    }
}

void CMendoraView::keyPressEvent(QKeyEvent* event) {
    // With Alt held the key belongs to the menus.
    if (HasImage() && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_H:
            GiveToolCommand(ID_HAND_TOOL);
            break;
        case Qt::Key_W:
            GiveToolCommand(ID_WIRE_TOOL);
            break;
        case Qt::Key_S:
            GiveToolCommand(ID_STAMP_TOOL);
            break;
        case Qt::Key_D:
            GiveToolCommand(ID_WIRE_SHOW_DETECTION);
            break;
        default:
            break;
        }
    }
    if (toolInput_ != nullptr) {
        toolInput_->OnToolKeyDown(static_cast<Qt::Key>(event->key()), event->modifiers());
    }
    CxView::keyPressEvent(event);
}

void CMendoraView::keyReleaseEvent(QKeyEvent* event) {
    if (toolInput_ != nullptr && !event->isAutoRepeat()) {
        toolInput_->OnToolKeyUp(static_cast<Qt::Key>(event->key()), event->modifiers());
    }
    CxView::keyReleaseEvent(event);
}

void CMendoraView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (toolInput_ != nullptr && delta != 0) {
        toolInput_->OnToolMouseWheel(delta, event->modifiers());
    }
    CxView::wheelEvent(event);
}

void CMendoraView::ShowPictureOverlay(QImage overlay, QPoint topLeft) {
    InvalidatePictureOverlay();
    overlay_ = std::move(overlay);
    overlayTopLeft_ = topLeft;
    InvalidatePictureOverlay();
}

void CMendoraView::HidePictureOverlay() {
    InvalidatePictureOverlay();
    overlay_ = QImage();
}

void CMendoraView::InvalidatePictureOverlay() {
    if (overlay_.isNull() || !HasImage()) {
        return;
    }
    const int left = overlayTopLeft_.x();
    const int top = overlayTopLeft_.y();
    RepaintImageRect({left, top, left + overlay_.width(), top + overlay_.height()});
}

// The overlay goes through the same picture-to-client mapping as the picture, so that each of
// its pixels covers its picture pixel at any zoom.
void CMendoraView::DrawOverlay(QPainter& painter, const QRect& drawn, double zoom) {
    if (overlay_.isNull()) {
        return;
    }
    const Point origin = Geometry().DisplayToClient({0, 0});
    painter.save();
    painter.setClipRect(drawn);
    painter.translate(origin.x, origin.y);
    painter.scale(zoom, zoom);
    painter.drawImage(overlayTopLeft_, overlay_);
    painter.restore();
}
