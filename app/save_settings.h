#pragma once

#include "app/options.h"
#include "core/codecs/image_format.h"
#include "core/codecs/save_options.h"

#include <optional>

// The saving settings of the options store as the encoders take them. A choice outside its
// list (a hand-edited INI file) means the default: baseline JPEG, LZW for GIF, Auto for TIFF.
SaveOptions SaveOptionsFromSettings(const COptions& options);

// The save format that a format id of the open filter table stands for (SaveExtensionIndex):
// 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 6 TIFF, 7 TGA, 8 PCX; nothing for the others.
std::optional<ImageFormat> SaveFormatFromId(int formatId);
