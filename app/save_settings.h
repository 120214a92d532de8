#pragma once

#include "app/options.h"
#include "core/codecs/image_format.h"
#include "core/codecs/save_options.h"

#include <optional>
#include <string>

// The saving settings of the options store as the encoders take them. A choice outside its
// list (a hand-edited INI file) means the default: baseline JPEG, LZW for GIF, Auto for TIFF.
SaveOptions SaveOptionsFromSettings(const COptions& options);

// The save format that a format id of the open filter table stands for (saveFormat):
// 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 6 TIFF, 7 TGA, 8 PCX; nothing for the others.
std::optional<ImageFormat> SaveFormatFromId(int formatId);
// The format id of a save format: the inverse of SaveFormatFromId.
int FormatIdFromSaveFormat(ImageFormat format);

// Where and as what Save As writes. A name whose extension is a save format keeps it and
// names the format; any other name gets the extension of the chosen row of the save dialog
// (`chosenFormatId`), BMP for the all-formats row or none.
struct SaveTarget {
    std::string path;
    ImageFormat format = ImageFormat::Bmp;
};
SaveTarget ResolveSaveTarget(const std::string& path, int chosenFormatId);
