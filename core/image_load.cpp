/*
 * Loads a picture file: the whole file is read into memory, its format is detected from the bytes,
 * and the matching decoder fills a local image. Metadata and upright turning come after decoding,
 * since they work on the decoded picture. The result is moved into the caller's image only when
 * all steps have succeeded.
 */
#include "core/codecs/codec_module.h"
#include "core/codecs/decoders.h"
#include "core/codecs/image_format.h"
#include "core/codecs/metadata.h"
#include "core/codecs/orientation.h"
#include "core/image.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include <sys/stat.h>

namespace {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        return false;
    // One read of the stated size; a file that grows meanwhile is read on to its end.
    struct stat status {};
    bytes.clear();
    // The size is only a hint that saves regrowing the buffer; if it is unknown or 0, the loop
    // still reads to the end.
    if (fstat(fileno(file.get()), &status) == 0 && status.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error, so this tells them apart. An empty file
    // counts as read.
    return !std::ferror(file.get());
}

bool Decode(FileBytes file, ImageFormat format, CxImage& image) {
    switch (format) {
    case ImageFormat::Bmp:
        return DecodeBmp(file, image);
    case ImageFormat::Gif:
        return DecodeGif(file, image);
    case ImageFormat::Jpeg:
        return DecodeJpeg(file, image);
    case ImageFormat::Png:
        return DecodePng(file, image);
    case ImageFormat::Tiff:
        return DecodeTiff(file, image);
    case ImageFormat::Ico:
        return DecodeIco(file, image);
    case ImageFormat::Tga:
        return DecodeTga(file, image);
    case ImageFormat::Pcx:
        return DecodePcx(file, image);
    case ImageFormat::Wbmp:
        return DecodeWbmp(file, image);
    case ImageFormat::Jpeg2000:
        return DecodeJpeg2000(file, image);
    case ImageFormat::Wmf:
    case ImageFormat::Emf:
    case ImageFormat::CameraRaw:
        // One entry point serves these three, so it is told the format.
        return DecodeInCodecModule(format, file, image);
    case ImageFormat::Unknown:
        break;
    }
    return false;
}

// Photos keep their EXIF, XMP and ICC data for saving. JPEG and TIFF pictures are turned
// upright by their EXIF orientation, as photo viewers show them; their decoders leave the
// rows as stored.
bool KeepMetadata(FileBytes file, ImageFormat format, CxImage& image) {
    // Having nothing to keep is not a failure.
    if (format != ImageFormat::Jpeg && format != ImageFormat::Png && format != ImageFormat::Tiff)
        return true;
    const bool turn = format != ImageFormat::Png;
    FileMetadata metadata = ReadFileMetadata(file, turn);
    image.SetMetadata(std::move(metadata.metadata));
    // Only the inner metadata was moved out above, so the orientation is still valid. A failed
    // turn makes the whole load fail.
    return !turn || ApplyExifOrientation(image, metadata.orientation);
}

} // namespace

bool CxImage::LoadFile(const std::string& path) {
    // Frees the old picture before the new one needs memory, and leaves the image empty on each
    // failing path below.
    Destroy();
    CxImage decoded;
    try {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(path, bytes))
            return false;
        const ImageFormat format = DetectImageFormat(bytes);
        if (!Decode(bytes, format, decoded) || !decoded.HasPixels() ||
            !KeepMetadata(bytes, format, decoded))
            return false;
    } catch (const std::bad_alloc&) {
        // Running out of memory while reading, decoding or turning is reported like a damaged
        // file.
        return false;
    }
    *this = std::move(decoded);
    return true;
}
