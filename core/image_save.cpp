/*
 * Turns a picture into the bytes of a chosen file format and writes them to disk. SaveImageFile
 * picks one of two paths: a JPEG without metadata is streamed into the file as it is encoded,
 * while other pictures go through EncodeImage, which builds the file in memory and embeds metadata
 * before it is written. Failures come back as false with a message in the error string.
 */
#include "core/image_save.h"

#include "core/codecs/encoders.h"
#include "core/codecs/metadata.h"
#include "core/image.h"
#include "core/safe_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Encode(const CxImage& image, ImageFormat format, const SaveOptions& options,
            std::vector<std::uint8_t>& file, std::string& error) {
    switch (format) {
    case ImageFormat::Bmp:
        return EncodeBmp(image, file);
    case ImageFormat::Gif: {
        // GIF holds at most 256 colours, so a 24-bit picture is first reduced into a palette copy;
        // the caller's image stays as it is.
        if (image.IsPalette())
            return EncodeGif(image, file, options.gifCompression);
        CxImage reduced;
        if (!ReduceToPalette(image, reduced)) {
            error = "Sorry, but the program can't save this image as TrueColor GIF.";
            return false;
        }
        return EncodeGif(reduced, file, options.gifCompression);
    }
    case ImageFormat::Jpeg:
        return EncodeJpeg(image, file, options.jpegQuality, options.jpegFormatType,
                          options.jpegOptimize);
    case ImageFormat::Png:
        return EncodePng(image, file, options.pngInterlace);
    case ImageFormat::Tiff:
        return EncodeTiff(image, file, options.tiffCompression, options.tiffJpegQuality);
    case ImageFormat::Tga:
        return EncodeTga(image, file);
    case ImageFormat::Pcx:
        return EncodePcx(image, file);
    default:
        break;
    }
    error = "this format cannot be written";
    return false;
}

// These are the same formats whose metadata is kept on loading; a format added to one list needs
// adding to the other.
bool KeepsMetadata(ImageFormat format) {
    return format == ImageFormat::Jpeg || format == ImageFormat::Png || format == ImageFormat::Tiff;
}

} // namespace

std::optional<ImageFormat> SaveFormatFromName(std::string_view name) {
    struct Entry {
        const char* name;
        ImageFormat format;
    };
    static constexpr Entry kNames[] = {
        {"bmp", ImageFormat::Bmp},   {"gif", ImageFormat::Gif}, {"jpg", ImageFormat::Jpeg},
        {"jpeg", ImageFormat::Jpeg}, {"png", ImageFormat::Png}, {"tif", ImageFormat::Tiff},
        {"tiff", ImageFormat::Tiff}, {"tga", ImageFormat::Tga}, {"pcx", ImageFormat::Pcx},
    };
    const std::string lower = Lower(name);
    // The comparison is exact apart from case, so a name with a leading dot is not found.
    for (const Entry& entry : kNames)
        if (lower == entry.name)
            return entry.format;
    return std::nullopt;
}

std::optional<ImageFormat> SaveFormatFromPath(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // The extension includes its dot: "photo.JPG" gives ".JPG" and is looked up as "jpg". A name
    // without an extension gives an empty string and "photo." gives a lone dot, and both stop
    // here.
    if (extension.size() < 2)
        return std::nullopt;
    return SaveFormatFromName(std::string_view(extension).substr(1));
}

bool EncodeImage(const CxImage& image, ImageFormat format, const SaveOptions& options,
                 std::vector<std::uint8_t>& file, std::string& error) {
    if (!image.HasPixels()) {
        error = "there is no picture";
        return false;
    }
    try {
        if (!Encode(image, format, options, file, error)) {
            // A more exact message from the encoder is kept. The error string should come in
            // empty, as text already in it would be taken for the encoder's.
            if (error.empty())
                error = "the picture does not fit the format";
            return false;
        }
        // Metadata is worked into the finished bytes, so this has to follow the encoding.
        if (KeepsMetadata(format) && image.Metadata() != nullptr)
            return EmbedMetadata(*image.Metadata(), image.Width(), image.Height(), file, error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory";
        return false;
    }
    return true;
}

namespace {

// A JPEG without metadata goes to the file while it is encoded: big photos are the common
// case, and the disk then writes while the encoder still works.
bool SaveJpegStreaming(const CxImage& image, const std::string& path, const SaveOptions& options,
                       std::string& error) {
    SafeFile file(path);
    // Passes the result of each write back to the encoder. It holds the file by reference, so it
    // must not outlive it.
    const ByteSink write = [&file](std::span<const std::uint8_t> piece) {
        return file.Write(piece);
    };
    // Commit is reached only after the encoder has succeeded, so an incomplete JPEG is not
    // committed.
    if (EncodeJpeg(image, write, options.jpegQuality, options.jpegFormatType,
                   options.jpegOptimize) &&
        file.Commit())
        return true;
    // If the file has no error of its own, it was the encoder that refused the picture.
    error = !file.Error().empty() ? file.Error() : "the picture does not fit the format";
    return false;
}

} // namespace

bool SaveImageFile(const CxImage& image, const std::string& path, ImageFormat format,
                   const SaveOptions& options, std::string& error) {
    // Embedding needs the whole file in memory, so a JPEG with metadata cannot be streamed. An
    // empty picture also takes the other path, where EncodeImage reports it.
    if (format == ImageFormat::Jpeg && image.HasPixels() && image.Metadata() == nullptr)
        return SaveJpegStreaming(image, path, options, error);
    std::vector<std::uint8_t> file;
    // The path is not touched until encoding and embedding have both succeeded.
    return EncodeImage(image, format, options, file, error) && WriteFileSafely(path, file, error);
}
