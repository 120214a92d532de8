#pragma once

#include "core/codecs/image_format.h"
#include "core/codecs/save_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CxImage;

// Pictures are saved as BMP, GIF, JPEG, PNG, TIFF, TGA or PCX.

// The save format a file name's extension stands for (any case; .jpeg and .tiff too), or
// nothing.
std::optional<ImageFormat> SaveFormatFromPath(const std::string& path);
// "bmp", "gif", "jpg", "png", "tif", "tga" or "pcx" (also "jpeg" and "tiff").
std::optional<ImageFormat> SaveFormatFromName(std::string_view name);

// The file's bytes for `format`, with the picture's metadata carried into JPEG, PNG and TIFF.
// A 24-bit picture saved as GIF is first reduced to 256 colours. False with a reason the
// user can be shown.
bool EncodeImage(const CxImage& image, ImageFormat format, const SaveOptions& options,
                 std::vector<std::uint8_t>& file, std::string& error);

// Encodes and writes the file safely (see SafeFile): a failure leaves an existing file
// as it was and says why.
bool SaveImageFile(const CxImage& image, const std::string& path, ImageFormat format,
                   const SaveOptions& options, std::string& error);
