#include "gui/view/cx_view.h"

#include "core/image.h"
#include "gui/view/device_pixels.h"
#include "view/pixel_text.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// A press this soon after the view was activated is the click that activated it.
constexpr std::chrono::milliseconds kActivationGuard{10};

Point ToPoint(QPoint p) {
    return {p.x(), p.y()};
}

} // namespace

bool CxView::IsPointerOverImage() const {
    return geometry_.IsClientPointOverImage(ToPoint(PointerClientPosition()));
}

// Asking the window system where the pointer is costs a round trip on X11 (some 50 us), and
// one pointer move asks several times (outline, cursor, report): while a mouse event is
// handled, the pointer is asked once and every question gets that answer.
class CxView::PointerSnapshot {
public:
    explicit PointerSnapshot(CxView& view) : view_(view), outer_(view.eventPointer_) {
        if (!outer_) {
            view_.eventPointer_ = QCursor::pos();
        }
    }
    ~PointerSnapshot() { view_.eventPointer_ = outer_; }
    PointerSnapshot(const PointerSnapshot&) = delete;
    PointerSnapshot& operator=(const PointerSnapshot&) = delete;

private:
    CxView& view_;
    const std::optional<QPoint> outer_;
};

QPoint CxView::PointerClientPosition() const {
    const QPointF screen = eventPointer_ ? *eventPointer_ : QCursor::pos();
    return ToDevicePixel(viewport()->mapFromGlobal(screen), DeviceRatio());
}

void CxView::SetHandMode(bool on) {
    if (on == handMode_) {
        return;
    }
    if (on) {
        EnableOutline(false);
        handMode_ = true;
        hand_.Refresh(IsPointerOverImage(), ImageFits());
    } else {
        // A drag cut short by a tool change ends here, not at a later release.
        if (hand_.IsDragging()) {
            captured_ = false;
        }
        handMode_ = false;
        hand_.Reset();
    }
    ApplyCursor();
}

void CxView::EnableOutline(bool on) {
    if (on == outlineMode_) {
        return;
    }
    if (on) {
        SetHandMode(false);
        outlineMode_ = true;
        if (IsPointerOverImage()) {
            outline_.ShowAt(SnappedPointer());
        }
    } else {
        outline_.Hide();
        SendRepaints();
        outlineMode_ = false;
    }
    ApplyCursor();
}

void CxView::RefreshPointerState() {
    if (!HasImage()) {
        return;
    }
    if (handMode_) {
        hand_.Refresh(IsPointerOverImage(), ImageFits());
    }
    if (outlineMode_) {
        TrackOutline();
    }
    ApplyCursor();
    ReportPointer(PointerClientPosition());
}

// The cursor follows the state: none while the outline stands in for it, the hands over a
// picture that can be dragged, the arrow otherwise. Set only when it changes, as every
// pointer move asks, or when the window has gone to a screen of another scale factor.
void CxView::ApplyCursor() {
    const HandState hand = hand_.CurrentState();
    const ViewCursor cursor = outline_.IsShown()            ? ViewCursor::None
                              : !handMode_                  ? ViewCursor::Arrow
                              : hand == HandState::Dragging ? ViewCursor::GrabHand
                              : hand == HandState::Hover    ? ViewCursor::OpenHand
                                                            : ViewCursor::Arrow;
    const qreal scale = devicePixelRatioF();
    if (cursor == appliedCursor_ && scale == appliedScale_) {
        return;
    }
    appliedCursor_ = cursor;
    appliedScale_ = scale;
    switch (cursor) {
    case ViewCursor::Arrow:
        viewport()->unsetCursor();
        break;
    case ViewCursor::None:
        viewport()->setCursor(Qt::BlankCursor);
        break;
    case ViewCursor::OpenHand:
        viewport()->setCursor(cursors_.ForScale(scale).open);
        break;
    case ViewCursor::GrabHand:
        viewport()->setCursor(cursors_.ForScale(scale).grab);
        break;
    }
}

// What the view does for each pointer movement while it holds no capture: the hand state and
// the outline follow the pointer.
void CxView::TrackCursor() {
    if (!HasImage()) {
        return;
    }
    if (handMode_) {
        hand_.Track(IsPointerOverImage(), ImageFits());
    } else if (outlineMode_) {
        TrackOutline();
    }
    ApplyCursor();
}

// Shows, moves or hides the outline as the pointer is over the picture or not.
void CxView::TrackOutline() {
    if (IsPointerOverImage()) {
        outline_.ShowAt(SnappedPointer());
    } else if (outline_.IsShown()) {
        outline_.Hide();
    }
}

// The pointer in client coordinates, at the centre of the image pixel under it when zoomed in.
QPoint CxView::SnappedPointer() const {
    const Point snapped = geometry_.SnapToPixelCenter(ToPoint(PointerClientPosition()));
    return QPoint(snapped.x, snapped.y);
}

bool CxView::WithinActivationGuard() const {
    return activationTime_ && clock_() - *activationTime_ <= kActivationGuard;
}

ViewPointer CxView::PointerAt(QPoint client) const {
    ViewPointer pointer{std::nullopt, buttons_, modifiers_};
    if (HasImage() && IsPointerOverImage()) {
        pointer.pixel = geometry_.ClientToImage(ToPoint(client));
    }
    return pointer;
}

void CxView::ReportPointer(QPoint client) {
    if (listener_ != nullptr) {
        listener_->OnPointerMoved(PointerAt(client));
    }
}

void CxView::ReportNoPointer() {
    if (listener_ != nullptr) {
        listener_->OnPointerMoved({std::nullopt, buttons_, modifiers_});
    }
}

void CxView::KeepEventState(const QInputEvent& event) {
    modifiers_ = event.modifiers();
}

void CxView::KeepEventState(const QMouseEvent& event) {
    buttons_ = event.buttons();
    modifiers_ = event.modifiers();
}

std::string CxView::PixelText(Point pixel) const {
    if (image_ == nullptr || !image_->HasPixels() || !image_->Bounds().Contains(pixel)) {
        return {};
    }
    return FormatPixelColour(image_->ColourAt(pixel));
}

std::string CxView::InfoText() const {
    const QPoint client = PointerClientPosition();
    if (!HasImage() || !IsPointerOverImage()) {
        return {};
    }
    std::string text = PixelText(geometry_.ClientToImage(ToPoint(client)));
    OnPointerInfo(geometry_.ClientToImageReal(ToPoint(client)), text);
    return text;
}

void CxView::mouseMoveEvent(QMouseEvent* event) {
    const PointerSnapshot pointer(*this);
    KeepEventState(*event);
    // Without a capture, moves outside the window are not the view's.
    if (!captured_ && !viewport()->rect().contains(event->position().toPoint())) {
        return;
    }
    const QPoint p = ToDevicePixel(event->position(), DeviceRatio());
    if (!captured_) {
        TrackCursor();
    }
    if (!HasImage()) {
        ReportNoPointer();
        return;
    }
    if (handMode_ && hand_.IsDragging()) {
        const Point by = hand_.DragTo(ToPoint(p));
        const Point scroll = geometry_.Scroll();
        ScrollTo(scroll.x + by.x, scroll.y + by.y);
    }
    if (outlineMode_ && captured_) {
        TrackOutline();
        ApplyCursor();
    }
    ReportPointer(p);
}

void CxView::mousePressEvent(QMouseEvent* event) {
    const PointerSnapshot pointer(*this);
    KeepEventState(*event);
    if (event->button() != Qt::LeftButton || !HasImage()) {
        return;
    }
    if (!outlineMode_ && WithinActivationGuard()) {
        return;
    }
    const QPoint p = ToDevicePixel(event->position(), DeviceRatio());
    if (handMode_ && hand_.Press(ToPoint(p), IsPointerOverImage(), ImageFits())) {
        ApplyCursor();
        captured_ = true;
    }
    if (outlineMode_) {
        if (listener_ != nullptr) {
            listener_->OnToolButtonDown(PointerAt(p));
        }
        captured_ = true;
    }
}

void CxView::mouseReleaseEvent(QMouseEvent* event) {
    const PointerSnapshot pointer(*this);
    KeepEventState(*event);
    if (event->button() != Qt::LeftButton || !HasImage()) {
        return;
    }
    const QPoint p = ToDevicePixel(event->position(), DeviceRatio());
    if (handMode_ && hand_.IsDragging()) {
        hand_.Release(IsPointerOverImage(), ImageFits());
        ApplyCursor();
        captured_ = false;
    }
    if (outlineMode_) {
        if (listener_ != nullptr) {
            listener_->OnToolButtonUp(PointerAt(p));
        }
        captured_ = false;
    }
}

// One wheel event makes one step, whatever its size.
void CxView::wheelEvent(QWheelEvent* event) {
    const PointerSnapshot pointer(*this);
    KeepEventState(*event);
    const int delta = event->angleDelta().y();
    if (!HasImage() || delta == 0) {
        return;
    }
    if (outlineMode_) {
        if (delta > 0) {
            GrowOutline();
        } else {
            ShrinkOutline();
        }
        return;
    }
    const Point scroll = geometry_.Scroll();
    const Point step = GetLineStep();
    if (event->modifiers() & Qt::ControlModifier) {
        ScrollTo(delta > 0 ? scroll.x - step.x : scroll.x + step.x, scroll.y);
    } else {
        ScrollTo(scroll.x, delta > 0 ? scroll.y - step.y : scroll.y + step.y);
    }
}

void CxView::keyPressEvent(QKeyEvent* event) {
    KeepEventState(*event);
    if (!HasImage()) {
        event->ignore();
        return;
    }
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const Point scroll = geometry_.Scroll();
    const Point step = GetLineStep();
    const int key = event->key();
    if (key == Qt::Key_Left || (keypad && key == Qt::Key_4)) {
        ScrollTo(scroll.x - step.x, scroll.y);
    } else if (key == Qt::Key_Up || (keypad && key == Qt::Key_8)) {
        ScrollTo(scroll.x, scroll.y - step.y);
    } else if (key == Qt::Key_Right || (keypad && key == Qt::Key_6)) {
        ScrollTo(scroll.x + step.x, scroll.y);
    } else if (key == Qt::Key_Down || (keypad && key == Qt::Key_2)) {
        ScrollTo(scroll.x, scroll.y + step.y);
    } else if (keypad && key == Qt::Key_Plus) {
        ZoomIn();
    } else if (keypad && key == Qt::Key_Minus) {
        ZoomOut();
    } else {
        event->ignore();
    }
}

bool CxView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        PointerLeft();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CxView::PointerLeft() {
    ReportNoPointer();
    if (outlineMode_ && outline_.IsShown()) {
        outline_.Hide();
        ApplyCursor();
    }
}

// A frame that activates passes its active view as both views: the time is recorded, nothing
// is sent.
void CxView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        OnActivateView(isActiveWindow(), this, this);
    }
    QAbstractScrollArea::changeEvent(event);
}
