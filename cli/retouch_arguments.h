#pragma once

#include "cli/commands.h"
#include "core/codecs/image_format.h"
#include "core/codecs/save_options.h"
#include "core/geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the retouching commands share: their arguments, and writing the result.

class CxImage;

// "X,Y" with two decimal integers.
std::optional<Point> ParsePoint(std::string_view text);
// A decimal integer that fits in 32 bits.
std::optional<long> ParseInteger(std::string_view text);
// An odd size within smallest..largest, or a message saying what is wrong.
std::optional<int> ParseToolSize(std::string_view text, int smallest, int largest,
                                 std::string& error);

// Reports a usage error on standard error, with the usage text, and returns exit code 2.
int UsageError(const std::string& message);

// Warns that the tool ignores a point off the picture; true when the point is on it.
bool CheckPointOnPicture(const Point& point, int width, int height);

// The extensions OUT may end in (any case), for the usage messages.
inline constexpr const char* kWritableExtensions =
    ".bmp, .gif, .jpg, .jpeg, .png, .tif, .tiff, .tga or .pcx";
// OUT names a format we can write by its extension.
bool IsWritablePictureName(const std::string& path);
// Writes the picture in `format`, safely; on failure prints why and returns exit code 1,
// else 0.
int WritePicture(const CxImage& picture, const std::string& path, ImageFormat format,
                 const SaveOptions& options);
// The same in the format of the name's extension, with the default options.
int WritePicture(const CxImage& picture, const std::string& path);
