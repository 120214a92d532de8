#include "gui/tools/inplace_slider_wnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

namespace {

// One-pixel lines around `rect` (edges included): `topLeft` along the top and left, then
// `bottomRight` along the right and bottom, as a button's raised or sunken edge.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight) {
    painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height() - 1, topLeft);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
}

} // namespace

CInplaceSliderWnd::CInplaceSliderWnd(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::NoFocus);
    // The paint covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect CInplaceSliderWnd::ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void CInplaceSliderWnd::mousePressEvent(QMouseEvent* event) {
    if (parentWidget() != nullptr) {
        parentWidget()->setFocus(Qt::MouseFocusReason);
    }
    QSlider::mousePressEvent(event);
}

void CInplaceSliderWnd::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void CInplaceSliderWnd::paintEvent(QPaintEvent* event) {
    (void)event;
    const QRect client = rect();
    const QColor face = palette().color(QPalette::Button);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);

    // Drawn off screen and shown when done, so that the slider never flickers.
    QPixmap buffer(client.size() * devicePixelRatio());
    buffer.setDevicePixelRatio(devicePixelRatio());
    QPainter painter(&buffer);
    painter.fillRect(client, face);

    QRect thumb = ThumbRect();
    thumb.setTop(std::max(thumb.top(), client.top()));
    thumb.setBottom(std::min(thumb.bottom(), client.bottom()));
    const int thumbWidth = thumb.width();

    // The channel: an engraved line through the thumb's middle, a thumb's width in from
    // either end.
    const int middle = (thumb.top() + thumb.bottom() + 1) / 2;
    const QRect channel(QPoint(client.left() + thumbWidth, middle - 1),
                        QPoint(client.right() - thumbWidth, middle));
    if (channel.width() > 1) {
        painter.fillRect(channel, face);
        Draw3dRect(painter, channel, shadow, highlight);
    }

    painter.fillRect(thumb, face);
    Draw3dRect(painter, thumb, highlight, shadow);
    painter.end();

    QPainter(this).drawPixmap(0, 0, buffer);
}
