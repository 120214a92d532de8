/*
 * Checks that convert carries EXIF, XMP and the ICC profile into the new file and corrects the
 * entries that depend on how the picture is turned. CameraJpeg builds the input: it encodes a
 * picture, writes it to disk and then lets Exiv2 add the metadata. The tests run the command on a
 * file and open the result with Exiv2, so the writing is judged by a separate reader. A last test
 * makes sure that a picture without metadata gains none.
 */
#include "picture_files.h"
#include "run_cli.h"

#include "core/codecs/encoders.h"
#include "core/safe_file.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <string>

namespace {

// A small ICC profile of version 2.1: a display class RGB profile with one tag, its white
// point.
std::vector<std::uint8_t> IccProfile() {
    // The size is 128 bytes of header, 4 for the tag count, 12 for the one tag entry and 20 for
    // its data: 164.
    std::vector<std::uint8_t> icc(164, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        // ICC numbers are big-endian: the shifts run 24, 16, 8, 0, so 164 is stored as 00 00 00
        // A4.
        for (int i = 0; i < 4; ++i)
            icc[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    auto put4 = [&](std::size_t at, const char* text) { std::copy_n(text, 4, icc.begin() + at); };
    put32(0, 164);
    put32(8, 0x02100000);
    put4(12, "mntr");
    put4(16, "RGB ");
    put4(20, "XYZ ");
    put4(36, "acsp");
    // These are fixed-point numbers with 16 fraction bits: 0x10000 is 1.0 and 0xF6D6 is 63190 /
    // 65536, about 0.9642.
    put32(68, 0xF6D6); // the D50 illuminant
    put32(72, 0x10000);
    put32(76, 0xD32D);
    put32(128, 1); // one tag: wtpt, 20 bytes at 144
    put4(132, "wtpt");
    put32(136, 144);
    put32(140, 20);
    put4(144, "XYZ ");
    // The numbers start 8 bytes into the tag data, after its type and four reserved bytes: 144 + 8
    // = 152.
    put32(152, 0xF6D6);
    put32(156, 0x10000);
    put32(160, 0xD32D);
    return icc;
}

Exiv2::Image::AutoPtr OpenWithExiv2(const std::string& path) {
    auto image = Exiv2::ImageFactory::open(path);
    // Opening a file does not read its metadata; without this call the image would seem to have
    // none.
    image->readMetadata();
    return image;
}

// What a camera writes: a 48 x 32 picture stored turned (orientation 6), with EXIF, XMP and
// an ICC profile.
std::string CameraJpeg() {
    CxImage stored;
    EXPECT_TRUE(stored.Create(48, 32, 24));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            stored.SetPixel(x, y, {static_cast<std::uint8_t>(x * 5), 90, 160, 255});
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodeJpeg(stored, bytes, 10, JpegFormatType::Baseline, false));
    const std::string path = TemporaryPicturePath("camera.jpg");
    std::string error;
    // The file has to be on disk before Exiv2 can open it and add to it.
    EXPECT_TRUE(WriteFileSafely(path, bytes, error)) << error;

    auto image = OpenWithExiv2(path);
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Mendora Camera";
    exif["Exif.Image.Model"] = "MC-1";
    exif["Exif.Image.Copyright"] = "Jane Photographer";
    // The integer types matter: Exiv2 derives the type of the EXIF value from them, short for the
    // orientation and long for the two sizes.
    exif["Exif.Image.Orientation"] = std::uint16_t(6);
    exif["Exif.Photo.DateTimeOriginal"] = "2026:06:01 10:20:30";
    // The sizes describe the stored picture, before turning, so the command has to swap them.
    exif["Exif.Photo.PixelXDimension"] = std::uint32_t(48);
    exif["Exif.Photo.PixelYDimension"] = std::uint32_t(32);
    CxImage small;
    EXPECT_TRUE(small.Create(8, 6, 24));
    std::vector<std::uint8_t> thumbnail;
    EXPECT_TRUE(EncodeJpeg(small, thumbnail, 5, JpegFormatType::Baseline, false));
    Exiv2::ExifThumb(exif).setJpegThumbnail(thumbnail.data(), static_cast<long>(thumbnail.size()));
    image->setExifData(exif);
    Exiv2::XmpData xmp;
    xmp["Xmp.dc.rights"] = "All rights reserved";
    xmp["Xmp.tiff.Orientation"] = "6";
    xmp["Xmp.exif.PixelXDimension"] = "48";
    image->setXmpData(xmp);
    std::vector<std::uint8_t> icc = IccProfile();
    Exiv2::DataBuf profile(icc.data(), static_cast<long>(icc.size()));
    image->setIccProfile(profile);
    // The setters change just the image in memory; this writes all three kinds of metadata to the
    // file.
    image->writeMetadata();
    return path;
}

std::string ExifText(const Exiv2::ExifData& exif, const char* key) {
    const auto tag = exif.findKey(Exiv2::ExifKey(key));
    // A missing tag gives a text of its own, so a failed check shows whether the tag is absent or
    // has a wrong value.
    return tag == exif.end() ? "(missing)" : tag->toString();
}

std::string XmpText(const Exiv2::XmpData& xmp, const char* key) {
    const auto property = xmp.findKey(Exiv2::XmpKey(key));
    return property == xmp.end() ? "(missing)" : property->toString();
}

// The camera's thumbnail shows the picture as stored, not as turned and retouched: it is
// dropped.
TEST(ConvertCommand, CameraDataAndTheColourProfileSurviveTurnedUpright) {
    const std::string camera = CameraJpeg();
    // Without a thumbnail in the input, its absence from the output would prove nothing.
    ASSERT_NE(ExifText(OpenWithExiv2(camera)->exifData(), "Exif.Thumbnail.JPEGInterchangeFormat"),
              "(missing)");
    const std::vector<std::uint8_t> icc = IccProfile();
    // These three formats must carry all three kinds of metadata.
    for (const char* name : {"kept.jpg", "kept.png", "kept.tif"}) {
        const std::string out = TemporaryPicturePath(name);
        const CliResult r = RunCli({"convert", camera, out});
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;

        // Our pixels are upright, so the written picture is 32 x 48 and says orientation 1.
        const CxImage back = ReadPicture(out);
        EXPECT_EQ(back.Width(), 32) << name;
        EXPECT_EQ(back.Height(), 48) << name;

        auto image = OpenWithExiv2(out);
        const Exiv2::ExifData& exif = image->exifData();
        EXPECT_EQ(ExifText(exif, "Exif.Image.Make"), "Mendora Camera") << name;
        EXPECT_EQ(ExifText(exif, "Exif.Image.Model"), "MC-1") << name;
        EXPECT_EQ(ExifText(exif, "Exif.Image.Copyright"), "Jane Photographer") << name;
        EXPECT_EQ(ExifText(exif, "Exif.Photo.DateTimeOriginal"), "2026:06:01 10:20:30") << name;
        EXPECT_EQ(ExifText(exif, "Exif.Image.Orientation"), "1") << name;
        EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelXDimension"), "32") << name;
        EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelYDimension"), "48") << name;
        EXPECT_EQ(ExifText(exif, "Exif.Thumbnail.JPEGInterchangeFormat"), "(missing)") << name;

        const Exiv2::XmpData& xmp = image->xmpData();
        // Exiv2 shows a text with language alternatives with its language in front, though it was
        // set without one.
        EXPECT_EQ(XmpText(xmp, "Xmp.dc.rights"), "lang=\"x-default\" All rights reserved") << name;
        EXPECT_EQ(XmpText(xmp, "Xmp.tiff.Orientation"), "1") << name;
        // XMP repeats the orientation and the width, and both must agree with EXIF: 48 x 32 turned
        // by a quarter is 32 wide.
        EXPECT_EQ(XmpText(xmp, "Xmp.exif.PixelXDimension"), "32") << name;

        ASSERT_TRUE(image->iccProfileDefined()) << name;
        // The profile belongs to the image, which stays open until the end of this round.
        const Exiv2::DataBuf* profile = image->iccProfile();
        EXPECT_EQ(std::vector<std::uint8_t>(profile->pData_, profile->pData_ + profile->size_), icc)
            << name;
    }
}

TEST(ConvertCommand, APictureWithoutMetadataGetsNone) {
    const std::string out = TemporaryPicturePath("bare.jpg");
    ASSERT_EQ(RunCli({"convert", CoreFixture("rgb.png"), out}).exitCode, 0);
    auto image = OpenWithExiv2(out);
    // This includes the entries that convert corrects: it must not add an orientation to a picture
    // that had no EXIF.
    EXPECT_TRUE(image->exifData().empty());
    EXPECT_FALSE(image->iccProfileDefined());
}

} // namespace
