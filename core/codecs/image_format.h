#pragma once

#include "core/codecs/decoders.h"

enum class ImageFormat { Unknown, Bmp, Gif, Jpeg, Png, Tiff };

// Recognises a format by the file's leading bytes, never by its name.
ImageFormat DetectImageFormat(FileBytes file);
