/*
 * Turns a command line into one picture conversion. The arguments are parsed in full into a
 * request first, so a usage error is reported before a file is opened. The input picture is then
 * read and written out in the chosen format with the collected options. Parsing steps return an
 * error message, or nothing when all is well, and the entry point turns the outcome into the exit
 * code.
 */
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/retouch_arguments.h"
#include "core/image.h"
#include "core/image_save.h"

#include <optional>
#include <string>
#include <vector>

namespace {

struct ConvertRequest {
    std::string in;
    std::string out;
    // Empty until --format sets it or, failing that, the output's name does; a parse that succeeds
    // leaves it set.
    std::optional<ImageFormat> format;
    SaveOptions options;
};

template <typename Choice> struct Named {
    std::string_view name;
    Choice choice;
};

constexpr Named<GifCompression> kGifCompressions[] = {
    {"lzw", GifCompression::Lzw}, {"rle", GifCompression::Rle}, {"none", GifCompression::None}};
constexpr Named<TiffCompression> kTiffCompressions[] = {{"auto", TiffCompression::Auto},
                                                        {"none", TiffCompression::None},
                                                        {"lzw", TiffCompression::Lzw},
                                                        {"jpeg", TiffCompression::Jpeg}};

// Compares whole words with case counting, so "lzw" is found and "LZW" gives nullopt. N is deduced
// from the table, which can grow without a change here.
template <typename Choice, std::size_t N>
std::optional<Choice> Lookup(const Named<Choice> (&names)[N], std::string_view word) {
    for (const Named<Choice>& named : names)
        if (named.name == word)
            return named.choice;
    return std::nullopt;
}

// Applies one option that takes a value; the message says what is wrong, if anything.
std::optional<std::string> ApplyValue(std::string_view option, std::string_view value,
                                      ConvertRequest& request) {
    const std::string quoted = "\"" + std::string(value) + "\"";
    if (option == "--format") {
        request.format = SaveFormatFromName(value);
        if (!request.format)
            return "the format is bmp, gif, jpg, png, tif, tga or pcx, not " + quoted;
    } else if (option == "--quality") {
        const auto quality = ParseInteger(value);
        if (!quality || *quality < kSmallestQualityNumber || *quality > kLargestQualityNumber)
            return "the quality is a number from 0 to 12, not " + quoted;
        // One number sets both qualities, for JPEG files and for JPEG inside TIFF, whatever format
        // is written in the end.
        request.options.jpegQuality = request.options.tiffJpegQuality = static_cast<int>(*quality);
    } else if (option == "--gif-compression") {
        const auto compression = Lookup(kGifCompressions, value);
        if (!compression)
            return "the GIF compression is lzw, rle or none, not " + quoted;
        request.options.gifCompression = *compression;
    } else {
        // Reached for --tiff-compression only because ParseConvert passes no other names; a new
        // option with a value needs its own branch above as well as a place in that list.
        const auto compression = Lookup(kTiffCompressions, value);
        if (!compression)
            return "the TIFF compression is auto, none, lzw or jpeg, not " + quoted;
        request.options.tiffCompression = *compression;
    }
    return std::nullopt;
}

std::optional<std::string> ParseConvert(Arguments arguments, ConvertRequest& request) {
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--progressive") {
            request.options.jpegFormatType = JpegFormatType::Progressive;
        } else if (word == "--optimize") {
            request.options.jpegOptimize = true;
        } else if (word == "--png-interlace") {
            request.options.pngInterlace = true;
        } else if (word == "--format" || word == "--quality" || word == "--gif-compression" ||
                   word == "--tiff-compression") {
            if (i + 1 == arguments.size())
                return std::string(word) + " needs a value";
            // The increment consumes the value, so the loop doesn't take it for a file: in
            // "--format png a.bmp b.out", png is used here and two files remain. An option given
            // twice keeps its last value.
            if (auto error = ApplyValue(word, arguments[++i], request))
                return error;
        } else if (word.starts_with("--")) {
            return "unknown option \"" + std::string(word) + "\"";
        } else {
            files.push_back(word);
        }
    }
    if (files.size() != 2)
        return std::string("convert needs an input and an output file");
    request.in = files[0];
    request.out = files[1];
    // An explicit --format wins over the extension, so "--format png a.bmp b.out" is accepted
    // although the output's ending names no format.
    if (!request.format)
        request.format = SaveFormatFromPath(request.out);
    if (!request.format)
        return "give --format or an output ending in " + std::string(kWritableExtensions) +
               ", not \"" + request.out + "\"";
    return std::nullopt;
}

} // namespace

// Reads any picture the program opens and writes it in one of the save formats, with the
// format options of the Save As dialogs.
int RunConvert(Arguments arguments) {
    ConvertRequest request;
    if (const auto error = ParseConvert(arguments, request))
        return UsageError(*error);
    CxImage picture;
    if (!ReadInputPicture(request.in, picture))
        return 1;
    // The dereference relies on ParseConvert having returned no error.
    return WritePicture(picture, request.out, *request.format, request.options);
}
