#pragma once

#include "core/codecs/decoders.h"

#include <optional>

// The horizontal resolution that an EXIF block (the payload of a JPEG APP1 segment, starting
// with "Exif\0\0") states in IFD0, in dots per inch; nothing when it states none or is damaged.
std::optional<int> ExifDotsPerInch(FileBytes app1);
