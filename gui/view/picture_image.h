#pragma once

#include <QImage>

class CxImage;

// The picture's pixel rows as a QImage that shares them, without a copy: 24-bit pictures as
// blue-green-red bytes, palette pictures as one index byte with their colours (alpha
// ignored, as the view draws colours only). Valid while the picture keeps its pixel block;
// null for a picture without pixels.
QImage WrapPicture(const CxImage& picture);
