/*
 * Turns option words into checked numbers and points, and gives the commands common error reports
 * and exit codes. Points and tool sizes both go through ParseInteger, so one rule for numbers
 * holds for them. Parsers signal failure with an empty optional.
 */
#include "cli/retouch_arguments.h"

#include "cli/messages.h"
#include "core/image.h"
#include "core/image_save.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>

std::optional<long> ParseInteger(std::string_view text) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so 12px and 1.5 are refused. The int limits matter where
    // long is wider, and they let callers cast to int without loss.
    if (text.empty() || status != std::errc() || stop != end || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return value;
}

std::optional<Point> ParsePoint(std::string_view text) {
    // Splits at the first comma; 3,4,5 fails because the rest, 4,5, is not an integer. Negative
    // coordinates pass.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto x = ParseInteger(text.substr(0, comma));
    const auto y = ParseInteger(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return Point{static_cast<int>(*x), static_cast<int>(*y)};
}

std::optional<int> ParseToolSize(std::string_view text, int smallest, int largest,
                                 std::string& error) {
    const auto size = ParseInteger(text);
    // With limits 5 and 51, 7 passes while 8 and 53 fail.
    if (!size || *size < smallest || *size > largest || *size % 2 == 0) {
        error = "the size must be an odd number from " + std::to_string(smallest) + " to " +
                std::to_string(largest) + ", not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    return static_cast<int>(*size);
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "mendora-cli: %s\n", message.c_str());
    PrintUsage();
    return 2;
}

bool CheckPointOnPicture(const Point& point, int width, int height) {
    // The far edges are outside: on a 100x80 picture 99,79 is the last point accepted.
    if (point.x >= 0 && point.y >= 0 && point.x < width && point.y < height)
        return true;
    std::fprintf(stderr,
                 "mendora-cli: warning: point %d,%d lies outside the %dx%d picture; "
                 "ignored\n",
                 point.x, point.y, width, height);
    return false;
}

bool IsWritablePictureName(const std::string& path) {
    return SaveFormatFromPath(path).has_value();
}

int WritePicture(const CxImage& picture, const std::string& path, ImageFormat format,
                 const SaveOptions& options) {
    std::string error;
    if (SaveImageFile(picture, path, format, options, error))
        return 0;
    std::fprintf(stderr, "mendora-cli: cannot write \"%s\": %s\n", path.c_str(), error.c_str());
    return 1;
}

int WritePicture(const CxImage& picture, const std::string& path) {
    // A name that gives no format is written as PNG.
    return WritePicture(picture, path, SaveFormatFromPath(path).value_or(ImageFormat::Png),
                        SaveOptions{});
}
