#pragma once

#include <QPointF>
#include <QRect>
#include <QRegion>

// The view works in device pixels, so that at zoom 1 one picture pixel is one pixel of the
// screen whatever the desktop's scale factor; Qt's widgets and events speak logical pixels of
// `ratio` device pixels each. At ratio 1 every conversion is the identity.

// The device pixel under a logical position.
QPoint ToDevicePixel(QPointF logical, double ratio);
// The device pixels a logical rectangle covers, partly covered ones included.
QRect ToDeviceRect(const QRect& logical, double ratio);
// A logical rectangle that covers a device rectangle once Qt has rounded it to device pixels:
// the smallest one, with a logical pixel more around it at a fractional ratio.
QRect ToLogicalRect(const QRect& device, double ratio);
QRegion ToDeviceRegion(const QRegion& logical, double ratio);
QRegion ToLogicalRegion(const QRegion& device, double ratio);
