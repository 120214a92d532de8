#pragma once

#include "core/codecs/decoders.h"
#include "core/image.h"

#include <memory>
#include <string>
#include <vector>

// EXIF, XMP and ICC data of JPEG, PNG and TIFF files, through Exiv2.

struct FileMetadata {
    std::shared_ptr<const PictureMetadata> metadata; // null when the file has none
    int orientation = 1;                             // the EXIF orientation, 1..8
};

// What the file holds, without the EXIF thumbnail (it would no longer match the picture).
// With `upright` the orientation tags are set to 1, for a picture that the caller turns
// upright. A damaged block counts as missing.
FileMetadata ReadFileMetadata(FileBytes file, bool upright);

// Writes `metadata` into `file`, an encoded JPEG, PNG or TIFF of a width x height picture,
// with the pixel dimensions of EXIF and XMP updated. False, with `error` set and `file`
// unchanged, when Exiv2 fails.
bool EmbedMetadata(const PictureMetadata& metadata, int width, int height,
                   std::vector<std::uint8_t>& file, std::string& error);
