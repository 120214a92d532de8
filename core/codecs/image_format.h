#pragma once

#include "core/codecs/decoders.h"

enum class ImageFormat {
    Unknown,
    Bmp,
    Gif,
    Jpeg,
    Png,
    Tiff,
    Ico,
    Tga,
    Pcx,
    Wbmp,
    Jpeg2000,
    Wmf,
    Emf,
    CameraRaw
};

// Recognises a format by the file's content, never by its name: leading magic numbers first,
// then the formats without one (WBMP, TGA) by a header that holds together.
ImageFormat DetectImageFormat(FileBytes file);

// Header checks for the formats without a magic number, kept beside their decoders.
bool IsWbmpHeader(FileBytes file);
bool IsTgaHeader(FileBytes file);
// Camera raw files: the makers' own signatures, or a TIFF structure holding raw sensor data.
bool IsCameraRaw(FileBytes file);
