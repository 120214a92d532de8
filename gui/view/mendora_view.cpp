#include "gui/view/mendora_view.h"

#include "app/options.h"
#include "gui/framework/command_ids.h"
#include "gui/framework/tool_input.h"
#include "view/paint_plan.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

CMendoraView::CMendoraView(const COptions& options, QWidget* parent)
    : CxView(parent), options_(options) {
    EnableScrollBars(options.scrollBars);
    SetHandMode(options.handMode);
    ShowPixelGrid(options.pixelGrid);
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
    // A course runs over the picture it was traced on, and so do the wires found.
    HideCourse();
    HideFoundWires();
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

void CMendoraView::Compare(bool held) {
    if (held == compareHeld_) {
        return;
    }
    compareHeld_ = held;
    if (compareHandler_) {
        compareHandler_(held);
    }
}

void CMendoraView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backslash && HasImage()) {
        Compare(true);
    }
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
        case Qt::Key_F:
            GiveToolCommand(event->modifiers() & Qt::ShiftModifier ? ID_EDIT_REMOVE_ALL_FOUND
                                                                   : ID_EDIT_FIND_WIRES);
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
    // A held key's repeats come as releases and presses; only the last release counts.
    if (event->key() == Qt::Key_Backslash && !event->isAutoRepeat()) {
        Compare(false);
    }
    if (toolInput_ != nullptr && !event->isAutoRepeat()) {
        toolInput_->OnToolKeyUp(static_cast<Qt::Key>(event->key()), event->modifiers());
    }
    CxView::keyReleaseEvent(event);
}

void CMendoraView::focusOutEvent(QFocusEvent* event) {
    // The key's release goes to another window.
    Compare(false);
    CxView::focusOutEvent(event);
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

// The course over the tint, where the tint does not hide it, and the wires found over both.
void CMendoraView::DrawOverlay(QPainter& painter, const QRect& drawn, double zoom) {
    DrawPictureOverlay(painter, drawn, zoom);
    DrawCourse(painter, drawn, zoom);
    const Point origin = Geometry().DisplayToClient({0, 0});
    DrawFoundWires(painter, foundWires_, highlightedWire_, QPointF(origin.x, origin.y), zoom,
                   drawn);
}

// The wires run across much of the picture and change only at a search, a removal or when the
// pointer moves onto or off one: a whole repaint costs no more than working out their boxes.
void CMendoraView::ShowFoundWires(std::vector<FoundWireMark> marks) {
    foundWires_ = std::move(marks);
    highlightedWire_.reset();
    RepaintAll();
}

void CMendoraView::HighlightFoundWire(std::optional<int> number) {
    if (number == highlightedWire_) {
        return;
    }
    highlightedWire_ = number;
    RepaintAll();
}

void CMendoraView::HideFoundWires() {
    if (foundWires_.empty()) {
        return;
    }
    foundWires_.clear();
    highlightedWire_.reset();
    RepaintAll();
}

// The overlay goes through the same picture-to-client mapping as the picture, so that each of
// its pixels covers its picture pixel at any zoom.
void CMendoraView::DrawPictureOverlay(QPainter& painter, const QRect& drawn, double zoom) const {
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

QColor CMendoraView::CourseColour(bool found) {
    // Bright green where the wire was found; orange warns that the line is only straight.
    return found ? QColor(0, 255, 128) : QColor(255, 128, 0);
}

void CMendoraView::ShowCourse(std::vector<QPointF> points, bool found) {
    InvalidateCourse();
    course_ = std::move(points);
    courseFound_ = found;
    InvalidateCourse();
}

void CMendoraView::HideCourse() {
    InvalidateCourse();
    course_.clear();
}

// The line's smoothed edge reaches a screen pixel beyond the course on either side, which
// below zoom 1 is more than a picture pixel; one picture pixel more covers the rounding of
// the course's points to pixels.
void CMendoraView::InvalidateCourse() {
    if (course_.empty() || !HasImage()) {
        return;
    }
    const auto [left, right] = std::minmax_element(
        course_.begin(), course_.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [top, bottom] = std::minmax_element(
        course_.begin(), course_.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    const int reach = 1 + static_cast<int>(std::ceil(1.0 / GetZoom()));
    RepaintImageRect({static_cast<int>(std::floor(left->x())) - reach,
                      static_cast<int>(std::floor(top->y())) - reach,
                      static_cast<int>(std::floor(right->x())) + reach + 1,
                      static_cast<int>(std::floor(bottom->y())) + reach + 1});
}

// Through the picture-to-client mapping, as the picture overlay; the pen is cosmetic, so the
// line stays one pixel wide at any zoom.
void CMendoraView::DrawCourse(QPainter& painter, const QRect& drawn, double zoom) const {
    if (course_.empty()) {
        return;
    }
    const Point origin = Geometry().DisplayToClient({0, 0});
    painter.save();
    painter.setClipRect(drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin.x, origin.y);
    painter.scale(zoom, zoom);
    // A picture pixel's block begins at its integer corner; the course runs through centres.
    painter.translate(0.5, 0.5);
    QPen pen(CourseColour(courseFound_), 1.0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPolyline(course_.data(), static_cast<int>(course_.size()));
    painter.restore();
}
