#pragma once

#include "core/codecs/decoders.h"

#include <optional>

// Camera raw files are mostly TIFF inside; these look through their directories (IFD0, the
// chain after it and the SubIFDs) without decoding anything.

// Whether a TIFF-structured file holds raw sensor data: a DNG version, a colour filter array
// or linear raw samples in any directory, or Canon's CR2 mark. Plain TIFF pictures have none.
bool IsRawTiff(FileBytes file);

// The rectangle a DNG asks to show, in the raw image's active area (before any rotation).
struct CropRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// DefaultCropOrigin and DefaultCropSize of the main raw image, the directory whose size is
// rawWidth x rawHeight; nothing when the file states none or no such directory exists.
std::optional<CropRectangle> DngDefaultCrop(FileBytes file, int rawWidth, int rawHeight);
