#include "gui/view/device_pixels.h"

#include <cmath>

namespace {

// The rectangle from (left, top) to (right, bottom), exclusive, each scaled by `factor`
// outward.
QRect ScaledOutward(const QRect& r, double factor) {
    const auto low = [factor](int v) { return static_cast<int>(std::floor(v * factor)); };
    const auto high = [factor](int v) { return static_cast<int>(std::ceil(v * factor)); };
    return QRect(QPoint(low(r.left()), low(r.top())),
                 QPoint(high(r.left() + r.width()) - 1, high(r.top() + r.height()) - 1));
}

template <typename Convert> QRegion EachRect(const QRegion& region, Convert convert) {
    QRegion converted;
    for (const QRect& r : region) {
        converted += convert(r);
    }
    return converted;
}

} // namespace

QPoint ToDevicePixel(QPointF logical, double ratio) {
    return QPoint(static_cast<int>(std::floor(logical.x() * ratio)),
                  static_cast<int>(std::floor(logical.y() * ratio)));
}

QRect ToDeviceRect(const QRect& logical, double ratio) {
    return ScaledOutward(logical, ratio);
}

QRect ToLogicalRect(const QRect& device, double ratio) {
    const QRect covering = ScaledOutward(device, 1.0 / ratio);
    // Qt rounds a logical rectangle's ends to device pixels on its own, which at a fractional
    // ratio can leave out the outermost device pixel.
    return ratio == std::floor(ratio) ? covering : covering.adjusted(-1, -1, 1, 1);
}

QRegion ToDeviceRegion(const QRegion& logical, double ratio) {
    return EachRect(logical, [ratio](const QRect& r) { return ToDeviceRect(r, ratio); });
}

QRegion ToLogicalRegion(const QRegion& device, double ratio) {
    return EachRect(device, [ratio](const QRect& r) { return ToLogicalRect(r, ratio); });
}
