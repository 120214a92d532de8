/*
 * Identifies an image format from the file's bytes by running a fixed sequence of tests, where the
 * first match wins. DetectImageFormat tries exact signatures first, with the camera raw test
 * placed ahead of TIFF, then small header checks for WMF, EMF, ICO and PCX, and last the WBMP and
 * TGA checks. The order matters because later tests rest on weaker evidence and could claim files
 * that an earlier one identifies properly. No state is kept between calls.
 */
#include "core/codecs/image_format.h"

#include "core/codecs/byte_reader.h"
#include "core/codecs/raw_tiff.h"

#include <algorithm>
#include <array>

namespace {

// The size is compared first, so a file shorter than the signature fails without being read past
// its end.
template <std::size_t N> bool StartsWith(FileBytes file, const std::array<std::uint8_t, N>& magic) {
    return file.size() >= N && std::equal(magic.begin(), magic.end(), file.begin());
}

// A metafile without the placeable header: memory or disk type, a 9-word header, version
// 1.0 or 3.0.
bool IsPlainWmf(const ByteReader& file) {
    // The 9 words checked below are these 18 bytes.
    if (!file.Has(0, 18))
        return false;
    const std::uint16_t type = file.U16(0);
    const std::uint16_t version = file.U16(4);
    return (type == 1 || type == 2) && file.U16(2) == 9 && (version == 0x100 || version == 0x300);
}

// The first record is the header record (type 1) with the " EMF" signature at offset 40.
bool IsEmf(const ByteReader& file) {
    return file.Has(0, 88) && file.U32(0) == 1 && file.HasText(40, " EMF");
}

// The directory header is a zero word, type 1 for icons, and an entry count that must not be 0.
// Cursors, which have type 2, are not matched.
bool IsIco(const ByteReader& file) {
    return file.Has(0, 6) && file.U16(0) == 0 && file.U16(2) == 1 && file.U16(4) > 0;
}

// ZSoft's maker byte, a known version, RLE or no coding, and a depth it defines.
bool IsPcx(const ByteReader& file) {
    if (!file.Has(0, 128) || file.U8(0) != 0x0A)
        return false;
    const int version = file.U8(1);
    const int encoding = file.U8(2);
    const int bits = file.U8(3);
    // Version 1 is the gap in the accepted range: 0 and 2 to 5 pass.
    return (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

} // namespace

bool IsCameraRaw(FileBytes file) {
    using namespace std::string_view_literals;
    // The sv suffix keeps zero bytes in a signature. Without it the text would end at its first
    // zero, leaving "\0MRM" empty and "IIU\0" one byte short. The structural TIFF test comes last,
    // so it runs only when no signature matched.
    const ByteReader reader(file);
    return reader.HasText(0, "IIRO") || reader.HasText(0, "IIRS") ||
           reader.HasText(0, "MMOR") ||                                  // Olympus
           reader.HasText(0, "IIU\0"sv) ||                               // Panasonic
           reader.HasText(0, "FUJIFILMCCD-RAW") ||                       // Fujifilm
           (reader.HasText(0, "II") && reader.HasText(6, "HEAPCCDR")) || // Canon CRW
           reader.HasText(0, "\0MRM"sv) ||                               // Minolta
           reader.HasText(0, "FOVb") ||                                  // Sigma
           reader.HasText(4, "ftypcrx ") ||                              // Canon CR3
           IsRawTiff(file);                                              // DNG, NEF, CR2, ...
}

ImageFormat DetectImageFormat(FileBytes file) {
    constexpr std::array<std::uint8_t, 3> jpeg{0xFF, 0xD8, 0xFF};
    constexpr std::array<std::uint8_t, 8> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::array<std::uint8_t, 6> gif87{'G', 'I', 'F', '8', '7', 'a'};
    constexpr std::array<std::uint8_t, 6> gif89{'G', 'I', 'F', '8', '9', 'a'};
    // The number 42 is stored in the byte order that the first two letters announce, hence 42, 0
    // after II and 0, 42 after MM. BigTIFF uses 43 in the same way.
    constexpr std::array<std::uint8_t, 4> tiffLittle{'I', 'I', 42, 0};
    constexpr std::array<std::uint8_t, 4> tiffBig{'M', 'M', 0, 42};
    constexpr std::array<std::uint8_t, 4> bigTiffLittle{'I', 'I', 43, 0};
    constexpr std::array<std::uint8_t, 4> bigTiffBig{'M', 'M', 0, 43};
    constexpr std::array<std::uint8_t, 2> bmp{'B', 'M'};
    // JPEG 2000 comes either in the boxed JP2 container, which opens with this 12-byte signature
    // box, or as a bare codestream, which opens with the two markers below.
    constexpr std::array<std::uint8_t, 12> jp2{0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
    constexpr std::array<std::uint8_t, 4> j2k{0xFF, 0x4F, 0xFF, 0x51};
    constexpr std::array<std::uint8_t, 4> placeableWmf{0xD7, 0xCD, 0xC6, 0x9A};
    const ByteReader reader(file);

    if (StartsWith(file, jpeg))
        return ImageFormat::Jpeg;
    if (StartsWith(file, png))
        return ImageFormat::Png;
    if (StartsWith(file, gif87) || StartsWith(file, gif89))
        return ImageFormat::Gif;
    if (IsCameraRaw(file)) // before TIFF: most raw formats are TIFF inside
        return ImageFormat::CameraRaw;
    if (StartsWith(file, tiffLittle) || StartsWith(file, tiffBig) ||
        StartsWith(file, bigTiffLittle) || StartsWith(file, bigTiffBig))
        return ImageFormat::Tiff;
    if (StartsWith(file, bmp))
        return ImageFormat::Bmp;
    if (StartsWith(file, jp2) || StartsWith(file, j2k))
        return ImageFormat::Jpeg2000;
    if (StartsWith(file, placeableWmf) || IsPlainWmf(reader))
        return ImageFormat::Wmf;
    if (IsEmf(reader))
        return ImageFormat::Emf;
    if (IsIco(reader))
        return ImageFormat::Ico;
    if (IsPcx(reader))
        return ImageFormat::Pcx;
    // These two formats have no signature, so they are tried only after everything else has
    // declined the file.
    if (IsWbmpHeader(file))
        return ImageFormat::Wbmp;
    if (IsTgaHeader(file))
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}
