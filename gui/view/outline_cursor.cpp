/*
 * Keeps the size and place of a tool outline and asks for repaints as they change. A size change
 * passes through SetSize and a move through ShowAt; both call Invalidate before and after, because
 * Bounds works from the current size, centre and zoom. Draw and Bounds take their shape from the
 * same computation, so the area repainted follows what is drawn.
 */
#include "gui/view/outline_cursor.h"

#include "view/tool_outline.h"
#include "view/view_geometry.h"

#include <QPainter>

namespace {

QRect ToQRect(Rect r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

void OutlineCursor::SetSize(int size) {
    if (size == size_ || locked_ || size < minimum_ || size > maximum_ || size % 2 == 0) {
        return;
    }
    Invalidate();
    size_ = size;
    Invalidate();
}

void OutlineCursor::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    if (size_ < minimum) {
        SetSize(minimum);
    } else if (size_ > maximum) {
        SetSize(maximum);
    }
}

void OutlineCursor::Grow() {
    // Steps of two keep the size odd: with a maximum of 51, 49 grows to 51 and 51 stays.
    if (!locked_ && size_ <= maximum_ - 2) {
        SetSize(size_ + 2);
    }
}

void OutlineCursor::Shrink() {
    if (!locked_ && size_ >= minimum_ + 2) {
        SetSize(size_ - 2);
    }
}

void OutlineCursor::ShowAt(QPoint client) {
    if (shown_ && client == centre_) {
        return;
    }
    Invalidate();
    shown_ = true;
    centre_ = client;
    Invalidate();
}

void OutlineCursor::Hide() {
    // Must come before the flag is cleared, as Invalidate does nothing for a hidden outline.
    Invalidate();
    shown_ = false;
}

void OutlineCursor::Scrolled(int dx, int dy) {
    if (shown_) {
        // The centre stays put, so the shifted copy and the outline's own place are two separate
        // rectangles.
        repaint_(Bounds().translated(dx, dy));
        Invalidate();
    }
}

void OutlineCursor::Draw(QPainter& painter) const {
    if (!shown_) {
        return;
    }
    const ToolOutlineShape shape =
        ComputeToolOutline({centre_.x(), centre_.y()}, size_, geometry_.Zoom());
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Exclusive-or with 128 flips each channel's top bit: 0 becomes 128 and 255 becomes 127.
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    // Qt's outline of a w x h rectangle covers w + 1 pixels; the box's far edges are
    // excluded.
    painter.drawEllipse(ToQRect(shape.circleBox).adjusted(0, 0, -1, -1));
    if (shape.hasCross) {
        // Qt draws both ends of a line; the second end is excluded.
        painter.drawLine(QPoint(shape.verticalFrom.x, shape.verticalFrom.y),
                         QPoint(shape.verticalTo.x, shape.verticalTo.y - 1));
        painter.drawLine(QPoint(shape.horizontalFrom.x, shape.horizontalFrom.y),
                         QPoint(shape.horizontalTo.x - 1, shape.horizontalTo.y));
    }
    painter.restore();
}

QRect OutlineCursor::Bounds() const {
    return ToQRect(
        ComputeToolOutline({centre_.x(), centre_.y()}, size_, geometry_.Zoom()).Bounds());
}

void OutlineCursor::Invalidate() const {
    if (shown_) {
        repaint_(Bounds());
    }
}
