/*
 * Carries EXIF, XMP and ICC data between encoded files and PictureMetadata by way of Exiv2.
 * ReadFileMetadata extracts the three blocks and the orientation, cleaning the EXIF and, on
 * request, resetting the orientation for a picture that will be turned. EmbedMetadata goes the
 * other way: it opens an already encoded file, puts the blocks in, corrects the dimensions and
 * replaces the bytes with Exiv2's result. Both mute Exiv2's log first and turn its exceptions into
 * ordinary return values.
 */
#include "core/codecs/metadata.h"

#include <exiv2/exiv2.hpp>

namespace {

void Mute() {
    // The static initialiser sets the log level once, on the first call, even if several threads
    // arrive together.
    static const bool muted = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    (void)muted;
}

int OrientationOf(const Exiv2::ExifData& exif) {
    const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // A missing tag, one without values or a number outside 1..8 counts as 1, which means already
    // upright.
    if (tag == exif.end() || tag->count() == 0)
        return 1;
    const long value = tag->toLong();
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

void Erase(Exiv2::ExifData& exif, const char* key) {
    const auto tag = exif.findKey(Exiv2::ExifKey(key));
    if (tag != exif.end())
        exif.erase(tag);
}

// Sets the properties that exist; adds none.
void UpdateXmp(Exiv2::XmpData& xmp, const char* key, std::uint32_t value) {
    const auto property = xmp.findKey(Exiv2::XmpKey(key));
    // The check is needed because setValue works on an existing property; the end iterator has
    // none.
    if (property != xmp.end())
        property->setValue(std::to_string(value));
}

// Edits exif in place, so the caller must have read whatever it needs, such as the orientation,
// beforehand.
std::vector<std::uint8_t> ExifBlock(Exiv2::ExifData& exif, Exiv2::ByteOrder order, bool upright) {
    Exiv2::ExifThumb(exif).erase();
    // A TIFF keeps its profile and XMP packet in IFD0 tags; they are kept on their own.
    Erase(exif, "Exif.Image.InterColorProfile");
    Erase(exif, "Exif.Image.XMLPacket");
    // The test keeps operator[] from adding an orientation tag to a picture that had none.
    if (upright && exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end())
        exif["Exif.Image.Orientation"] = std::uint16_t{1};
    // An empty block tells ReadFileMetadata that there is no EXIF left worth keeping.
    if (exif.empty())
        return {};
    // The file's own byte order is kept; little endian stands in where Exiv2 knows none.
    Exiv2::Blob blob;
    // The plain encoder also leaves out the tags that describe a file's own layout.
    Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order,
                              exif);
    return {blob.begin(), blob.end()};
}

std::string XmpPacket(const Exiv2::Image& image, bool upright) {
    std::string packet = image.xmpPacket();
    if (!upright || packet.empty())
        return packet;
    Exiv2::XmpData xmp;
    // A nonzero result means that the packet could not be parsed; it is then passed on unchanged,
    // with its orientation as it was.
    if (Exiv2::XmpParser::decode(xmp, packet) != 0)
        return packet;
    UpdateXmp(xmp, "Xmp.tiff.Orientation", 1);
    Exiv2::XmpParser::encode(packet, xmp);
    return packet;
}

} // namespace

FileMetadata ReadFileMetadata(FileBytes file, bool upright) {
    Mute();
    FileMetadata result;
    try {
        auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
        if (image.get() == nullptr)
            return result;
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        // Has to come before ExifBlock, which sets the tag to 1 when upright is true: a stored 6
        // would be reported as 1 and the picture not turned.
        result.orientation = OrientationOf(exif);
        auto metadata = std::make_shared<PictureMetadata>();
        metadata->exif = ExifBlock(exif, image->byteOrder(), upright);
        metadata->xmp = XmpPacket(*image, upright);
        if (const Exiv2::DataBuf* icc = image->iccProfile(); icc != nullptr && icc->size_ > 0)
            metadata->icc.assign(icc->pData_, icc->pData_ + icc->size_);
        // The pointer stays null if all three blocks are empty, while the orientation is still
        // returned.
        if (!metadata->exif.empty() || !metadata->xmp.empty() || !metadata->icc.empty())
            result.metadata = std::move(metadata);
    } catch (const std::exception&) {
        // Starts afresh, so an orientation read before the exception is dropped as well and
        // becomes 1.
        return FileMetadata{};
    }
    return result;
}

bool EmbedMetadata(const PictureMetadata& metadata, int width, int height,
                   std::vector<std::uint8_t>& file, std::string& error) {
    Mute();
    try {
        auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
        // Loads what the encoder already wrote, so that writeMetadata keeps the blocks not
        // replaced below.
        image->readMetadata();
        if (!metadata.exif.empty()) {
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif, metadata.exif.data(),
                                      static_cast<std::uint32_t>(metadata.exif.size()));
            // Unlike UpdateXmp, operator[] creates the tag if it is missing, so embedded EXIF gets
            // both dimensions in any case.
            exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(width);
            exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(height);
            image->setExifData(exif);
        }
        if (!metadata.xmp.empty()) {
            Exiv2::XmpData xmp;
            // A packet that does not parse is left out without failing the whole call.
            if (Exiv2::XmpParser::decode(xmp, metadata.xmp) == 0) {
                UpdateXmp(xmp, "Xmp.exif.PixelXDimension", static_cast<std::uint32_t>(width));
                UpdateXmp(xmp, "Xmp.exif.PixelYDimension", static_cast<std::uint32_t>(height));
                image->setXmpData(xmp);
            }
        }
        // A PNG encoder writes the profile itself (see EncodePng).
        if (!metadata.icc.empty() && !image->iccProfileDefined() &&
            image->mimeType() != "image/png") {
            Exiv2::DataBuf icc(metadata.icc.data(), static_cast<long>(metadata.icc.size()));
            // The false skips Exiv2's validity test of the profile.
            image->setIccProfile(icc, false);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // Reading starts at the current position, so it is moved to the start to get the whole
        // rewritten file.
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
        if (written.size_ <= 0) {
            error = "the metadata could not be written";
            return false;
        }
        // The one place where file changes; each failure returns before it and leaves the caller's
        // bytes as they were.
        file.assign(written.pData_, written.pData_ + written.size_);
        return true;
    } catch (const std::exception& e) {
        error = std::string("the metadata could not be written: ") + e.what();
        return false;
    }
}
