/*
 * Wraps a picture's pixel block in a QImage, choosing the format by the stored bits per pixel.
 */
#include "gui/view/picture_image.h"

#include "core/image.h"

QImage WrapPicture(const CxImage& picture) {
    const DibDescription dib = picture.DibHeader();
    if (dib.bits == nullptr) {
        return {};
    }
    // The height may be negative; QImage needs its magnitude.
    const int height = dib.height < 0 ? -dib.height : dib.height;
    const auto stride = static_cast<qsizetype>(dib.stride);
    if (dib.storedBitsPerPixel == 24) {
        return QImage(dib.bits, dib.width, height, stride, QImage::Format_BGR888);
    }
    QImage image(dib.bits, dib.width, height, stride, QImage::Format_Indexed8);
    // Entries beyond the palette stay black, so every index byte has a colour.
    QList<QRgb> colours(256, qRgb(0, 0, 0));
    for (int i = 0; i < dib.paletteSize && i < 256; ++i) {
        colours[i] = qRgb(dib.palette[i].red, dib.palette[i].green, dib.palette[i].blue);
    }
    image.setColorTable(colours);
    return image;
}
