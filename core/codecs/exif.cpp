/*
 * Extracts the horizontal resolution from an EXIF block. The block is a signature followed by a
 * small TIFF structure, whose first directory is scanned for the resolution and its unit; without
 * a usable resolution the answer is nullopt.
 */
#include "core/codecs/exif.h"

#include "core/codecs/byte_reader.h"
#include "core/codecs/resolution.h"

#include <cstring>

std::optional<int> ExifDotsPerInch(FileBytes app1) {
    constexpr std::uint8_t kSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 bytes beyond the signature are the TIFF header, so the reads up to the directory
    // offset are in range.
    if (app1.size() < 6 + 8 || std::memcmp(app1.data(), kSignature, 6) != 0)
        return std::nullopt;
    // Offsets inside the block count from here, not from the signature.
    const FileBytes tiff = app1.subspan(6);
    if (tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M'))
        return std::nullopt;
    const ByteReader reader(tiff, tiff[0] == 'M');
    const std::uint32_t ifd = reader.U32(4);
    if (!reader.Has(ifd, 2))
        return std::nullopt;
    const int entries = reader.U16(ifd);
    if (!reader.Has(ifd + 2, static_cast<std::size_t>(entries) * 12))
        return std::nullopt;

    // Resolution and unit are gathered separately and combined after the loop, so their order in
    // the directory does not matter.
    std::optional<double> resolution;
    ResolutionUnit unit = ResolutionUnit::Inch; // EXIF's default
    for (int i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + static_cast<std::size_t>(i) * 12;
        const std::uint16_t tag = reader.U16(entry);
        const std::uint16_t type = reader.U16(entry + 2);
        if (tag == 0x011A && type == 5) { // XResolution, RATIONAL
            // A rational takes 8 bytes and the entry's value field holds 4, so the field gives an
            // offset instead.
            const std::uint32_t at = reader.U32(entry + 8);
            if (!reader.Has(at, 8))
                return std::nullopt;
            const std::uint32_t denominator = reader.U32(at + 4);
            if (denominator != 0)
                resolution = static_cast<double>(reader.U32(at)) / denominator;
        } else if (tag == 0x0128 && type == 3) { // ResolutionUnit, SHORT
            // A SHORT fits in the value field and sits in its first two bytes, in either byte
            // order.
            const std::uint16_t value = reader.U16(entry + 8);
            if (value == 1)
                return std::nullopt; // no absolute unit
            if (value == 3)
                unit = ResolutionUnit::Centimetre;
        }
    }
    if (!resolution)
        return std::nullopt;
    return DotsPerInch(*resolution, unit);
}
