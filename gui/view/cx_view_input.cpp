#include "gui/view/cx_view.h"

#include "view/view_notifications.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// A press this soon after the view was activated is the click that activated it.
constexpr std::chrono::milliseconds kActivationGuard{10};

} // namespace

bool CxView::IsPointerOverImage() const {
    const QPoint p = PointerClientPosition();
    return geometry_.IsClientPointOverImage({p.x(), p.y()});
}

// Asking the window system where the pointer is costs a round trip on X11 (some 50 us), and
// one pointer move asks several times (outline, notifications, status pane): while a mouse
// event is handled, the pointer is asked once and every question gets that answer.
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
    return viewport()->mapFromGlobal(eventPointer_ ? *eventPointer_ : QCursor::pos());
}

void CxView::SetHandMode(bool on) {
    if (on == handMode_) {
        return;
    }
    if (on) {
        EnableOutline(false);
        handMode_ = true;
        if (IsPointerOverImage() && !ImageFits()) {
            handState_ = HandState::Hover;
        }
    } else {
        // A drag cut short by a tool change ends here, not at a later release.
        if (handState_ == HandState::Dragging) {
            ReleaseCapture();
        }
        handMode_ = false;
        handState_ = HandState::Idle;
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
        if (IsPointerOverImage() && !outlineShown_) {
            ShowOutline();
        }
    } else {
        if (outlineShown_) {
            HideOutline();
        }
        outlineMode_ = false;
    }
    ApplyCursor();
}

void CxView::SetOutlineSize(int size) {
    if (size == outlineSize_ || outlineSizeLocked_ || size < outlineMinimum_ ||
        size > outlineMaximum_ || size % 2 == 0) {
        return;
    }
    if (outlineShown_) {
        InvalidateOutline();
    }
    outlineSize_ = size;
    if (outlineShown_) {
        InvalidateOutline();
    }
}

void CxView::SetOutlineSizeRange(int minimum, int maximum) {
    outlineMinimum_ = minimum;
    outlineMaximum_ = maximum;
    if (outlineSize_ < minimum) {
        SetOutlineSize(minimum);
    } else if (outlineSize_ > maximum) {
        SetOutlineSize(maximum);
    }
}

void CxView::GrowOutline() {
    if (!outlineSizeLocked_ && outlineSize_ <= outlineMaximum_ - 2) {
        SetOutlineSize(outlineSize_ + 2);
    }
}

void CxView::ShrinkOutline() {
    if (!outlineSizeLocked_ && outlineSize_ >= outlineMinimum_ + 2) {
        SetOutlineSize(outlineSize_ - 2);
    }
}

void CxView::RefreshPointerState() {
    if (!HasImage()) {
        return;
    }
    const bool over = IsPointerOverImage();
    if (handMode_ && handState_ != HandState::Dragging) {
        handState_ = !ImageFits() && over ? HandState::Hover : HandState::Idle;
    }
    if (outlineMode_) {
        TrackOutline();
    }
    ApplyCursor();
    NotifyPointer(PointerClientPosition());
}

// The cursor follows the state: none while the outline stands in for it, the hands over a
// picture that can be dragged, the arrow otherwise. Set only when it changes, as every
// pointer move asks.
void CxView::ApplyCursor() {
    const ViewCursor cursor = outlineShown_                       ? ViewCursor::None
                              : !handMode_                        ? ViewCursor::Arrow
                              : handState_ == HandState::Dragging ? ViewCursor::GrabHand
                              : handState_ == HandState::Hover    ? ViewCursor::OpenHand
                                                                  : ViewCursor::Arrow;
    if (cursor == appliedCursor_) {
        return;
    }
    appliedCursor_ = cursor;
    switch (cursor) {
    case ViewCursor::Arrow:
        viewport()->unsetCursor();
        break;
    case ViewCursor::None:
        viewport()->setCursor(Qt::BlankCursor);
        break;
    case ViewCursor::OpenHand:
        viewport()->setCursor(cursors_.open);
        break;
    case ViewCursor::GrabHand:
        viewport()->setCursor(cursors_.grab);
        break;
    }
}

// What the view does for each pointer movement while it holds no capture: the hand state and
// the outline follow the pointer.
void CxView::TrackCursor() {
    if (!HasImage()) {
        return;
    }
    const bool over = IsPointerOverImage();
    if (handMode_) {
        if (handState_ == HandState::Idle && over && !ImageFits()) {
            handState_ = HandState::Hover;
        } else if (handState_ == HandState::Hover && !over) {
            handState_ = HandState::Idle;
        }
    } else if (outlineMode_) {
        TrackOutline();
    }
    ApplyCursor();
}

// Shows, moves or hides the outline as the pointer is over the picture or not.
void CxView::TrackOutline() {
    if (!IsPointerOverImage()) {
        if (outlineShown_) {
            HideOutline();
        }
        return;
    }
    if (!outlineShown_) {
        ShowOutline();
        return;
    }
    const QPoint snapped = SnappedPointer();
    if (snapped != outlinePoint_) {
        InvalidateOutline();
        outlinePoint_ = snapped;
        InvalidateOutline();
    }
}

void CxView::ShowOutline() {
    outlineShown_ = true;
    outlinePoint_ = SnappedPointer();
    InvalidateOutline();
    ApplyCursor();
}

void CxView::HideOutline() {
    InvalidateOutline();
    outlineShown_ = false;
    ApplyCursor();
}

// The pointer in screen coordinates, at the centre of the image pixel under it when zoomed in.
QPoint CxView::SnappedPointer() const {
    const QPoint client = PointerClientPosition();
    const Point snapped = geometry_.SnapToPixelCenter({client.x(), client.y()});
    return viewport()->mapToGlobal(QPoint(snapped.x, snapped.y));
}

bool CxView::WithinActivationGuard() const {
    return activationTime_ && clock_() - *activationTime_ <= kActivationGuard;
}

// Qt keeps sending the pointer's moves to the view from a press to its release, wherever the
// pointer goes; the capture says whether the view wants them.
void CxView::Capture() {
    captured_ = true;
}

void CxView::ReleaseCapture() {
    captured_ = false;
}

void CxView::mouseMoveEvent(QMouseEvent* event) {
    const PointerSnapshot pointer(*this);
    const QPoint p = event->position().toPoint();
    const bool captured = HasCapture();
    const bool inside = viewport()->rect().contains(p);
    // Without a capture, moves outside the window are not the view's.
    if (!captured && !inside) {
        return;
    }
    if (!captured) {
        TrackCursor();
    }
    if (!HasImage()) {
        NotifyClientPos(Times100(p.x()), Times100(p.y()));
        NotifyDisplayPos(0, -1);
        NotifyImagePos(0, -1);
        NotifyInfoText(nullptr, 0);
        NotifyPixelText(nullptr, 0);
        return;
    }
    if (handMode_ && handState_ == HandState::Dragging) {
        const Point scroll = geometry_.Scroll();
        ScrollTo(scroll.x + dragAnchor_.x() - p.x(), scroll.y + dragAnchor_.y() - p.y());
        dragAnchor_ = p;
    }
    if (outlineMode_ && captured) {
        TrackOutline();
    }
    if (captured && !inside) {
        NotifyClientPos(0, -1);
    } else {
        NotifyClientPos(Times100(p.x()), Times100(p.y()));
    }
    NotifyPointer(p);
}

void CxView::mousePressEvent(QMouseEvent* event) {
    const PointerSnapshot pointer(*this);
    if (event->button() != Qt::LeftButton || !HasImage()) {
        return;
    }
    if (!outlineMode_ && WithinActivationGuard()) {
        return;
    }
    const QPoint p = event->position().toPoint();
    if (handMode_ && handState_ == HandState::Hover && IsPointerOverImage() && !ImageFits()) {
        handState_ = HandState::Dragging;
        ApplyCursor();
        dragAnchor_ = p;
        Capture();
    }
    if (outlineMode_) {
        if (IsPointerOverImage()) {
            const Point image = geometry_.ClientToImage({p.x(), p.y()});
            NotifyToolDown(Times100(image.x), Times100(image.y));
        } else {
            NotifyToolDown(0, -1);
        }
        Capture();
    }
}

void CxView::mouseReleaseEvent(QMouseEvent* event) {
    const PointerSnapshot pointer(*this);
    if (event->button() != Qt::LeftButton || !HasImage()) {
        return;
    }
    const QPoint p = event->position().toPoint();
    if (handMode_ && handState_ == HandState::Dragging) {
        handState_ = IsPointerOverImage() && !ImageFits() ? HandState::Hover : HandState::Idle;
        ApplyCursor();
        ReleaseCapture();
    }
    if (outlineMode_) {
        if (IsPointerOverImage()) {
            const Point image = geometry_.ClientToImage({p.x(), p.y()});
            NotifyToolUp(Times100(image.x), Times100(image.y));
        } else {
            NotifyToolUp(0, -1);
        }
        ReleaseCapture();
    }
}

// One wheel event makes one step, whatever its size.
void CxView::wheelEvent(QWheelEvent* event) {
    const PointerSnapshot pointer(*this);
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
    NotifyClientPos(0, -1);
    NotifyDisplayPos(0, -1);
    NotifyImagePos(0, -1);
    NotifyInfoText(nullptr, 0);
    NotifyPixelText(nullptr, 0);
    if (outlineMode_ && outlineShown_) {
        HideOutline();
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
