/*
 * Checks how stored resolutions become whole dots per inch: the unit conversion by itself, reading
 * an EXIF block built byte by byte, and loading a JPEG that has such a block inserted.
 */
#include "core/codecs/exif.h"
#include "core/codecs/resolution.h"
#include "core/image.h"
#include "fixture_files.h"

#include <gtest/gtest.h>

namespace {

TEST(DotsPerInch, RoundsToTheNearestWholeNumber) {
    // 2834 and 2835 per metre, times 0.0254, are 71.98 and 72.01, so both give 72.
    EXPECT_EQ(DotsPerInch(2834, ResolutionUnit::Metre), 72);
    EXPECT_EQ(DotsPerInch(2835, ResolutionUnit::Metre), 72);
    EXPECT_EQ(DotsPerInch(11811, ResolutionUnit::Metre), 300);
    EXPECT_EQ(DotsPerInch(28, ResolutionUnit::Centimetre), 71);
    EXPECT_EQ(DotsPerInch(118, ResolutionUnit::Centimetre), 300);
    EXPECT_EQ(DotsPerInch(299.5, ResolutionUnit::Inch), 300);
    EXPECT_EQ(DotsPerInch(0, ResolutionUnit::Inch), 0);
}

// An APP1 block in big-endian EXIF with XResolution = numerator/1 and the given unit.
std::vector<std::uint8_t> ExifBlock(std::uint32_t numerator, std::uint16_t unit) {
    // Six bytes of Exif prefix, then the TIFF header, whose first directory starts at offset 8,
    // and its entry count of 2.
    std::vector<std::uint8_t> b = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 2};
    auto u16 = [&](std::uint16_t v) { b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)}); };
    auto u32 = [&](std::uint32_t v) {
        u16(std::uint16_t(v >> 16));
        u16(std::uint16_t(v));
    };
    // Offsets count from the first 'M'. Header, entry count, two 12-byte entries and the
    // next-directory link put the rational at 38.
    u16(0x011A), u16(5), u32(1), u32(8 + 2 + 24 + 4); // XResolution -> rational after the IFD
    // A short fills the first half of the 4-byte value field; the rest is zero.
    u16(0x0128), u16(3), u32(1), u16(unit), u16(0);
    u32(0); // no next IFD
    u32(numerator), u32(1);
    return b;
}

TEST(ExifDotsPerInch, ReadsXResolutionAndItsUnit) {
    EXPECT_EQ(ExifDotsPerInch(ExifBlock(240, 2)), 240);
    // Unit 3 is the centimetre: 40 * 2.54 = 101.6, rounded to 102. Unit 1 below means no absolute
    // unit.
    EXPECT_EQ(ExifDotsPerInch(ExifBlock(40, 3)), 102);
    EXPECT_EQ(ExifDotsPerInch(ExifBlock(240, 1)), std::nullopt);
    auto cut = ExifBlock(240, 2);
    cut.resize(cut.size() - 6); // the rational lies past the end
    EXPECT_EQ(ExifDotsPerInch(cut), std::nullopt);
}

TEST(ExifDotsPerInch, AJpegWithoutJfifUnitsTakesItsExifResolution) {
    std::vector<std::uint8_t> jpeg = ReadBytes(FixturePath("cjpeg.jpg"));
    const std::vector<std::uint8_t> exif = ExifBlock(350, 2);
    // The segment length counts its own two bytes but not the marker.
    const auto length = static_cast<std::uint16_t>(exif.size() + 2);
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, std::uint8_t(length >> 8),
                                         std::uint8_t(length)};
    segment.insert(segment.end(), exif.begin(), exif.end());
    // Offset 2 is just behind the two-byte start-of-image marker.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    CxImage image;
    ASSERT_TRUE(image.LoadFile(WriteTemporary("exif.jpg", jpeg)));
    EXPECT_EQ(image.DpiX(), 350);
}

} // namespace
