/*
 * Checks that loading a picture turns it upright according to its orientation tag, and that saving
 * it afterwards does not make it turn again. TIFF files are written directly with libtiff in all
 * eight stored layouts and compared pixel by pixel. JPEG files are encoded by the program's own
 * encoder, tagged through Exiv2 and checked by rough colour, since that format is lossy.
 */
#include "writing_helpers.h"

#include "core/codecs/encoders.h"
#include "core/image.h"
#include "core/safe_file.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>
#include <tiffio.h>

#include <string>

namespace {

// Six labelled colours: the upright picture is
//   a b c
//   d e f
constexpr Rgba kA{255, 0, 0, 255}, kB{0, 255, 0, 255}, kC{0, 0, 255, 255}, kD{255, 255, 0, 255},
    kE{0, 255, 255, 255}, kF{255, 0, 255, 255};

// One picture as it lies in the file, with its stored size. Orientations 5 to 8 swap width and
// height, so those are 2 wide and 3 high.
struct Stored {
    int orientation;
    int width;
    int height;
    std::vector<Rgba> rows; // top row first
};

// How a camera stores that upright picture under each orientation tag, written out by hand.
const Stored kStored[] = {
    {1, 3, 2, {kA, kB, kC, kD, kE, kF}}, {2, 3, 2, {kC, kB, kA, kF, kE, kD}},
    {3, 3, 2, {kF, kE, kD, kC, kB, kA}}, {4, 3, 2, {kD, kE, kF, kA, kB, kC}},
    {5, 2, 3, {kA, kD, kB, kE, kC, kF}}, {6, 2, 3, {kC, kF, kB, kE, kA, kD}},
    {7, 2, 3, {kF, kC, kE, kB, kD, kA}}, {8, 2, 3, {kD, kA, kE, kB, kF, kC}},
};

std::string WriteTiff(const Stored& stored) {
    const std::string path = TemporaryPath("oriented.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, stored.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, stored.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The tag is all that tells the reader how to turn the rows; the pixels are written exactly as
    // listed.
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, stored.orientation);
    for (int y = 0; y < stored.height; ++y) {
        std::vector<std::uint8_t> line;
        for (int x = 0; x < stored.width; ++x) {
            // For orientation 6, which is 2 wide, the pixel at x = 1, y = 2 is entry 2 * 2 + 1 =
            // 5, kD.
            const Rgba c = stored.rows[y * stored.width + x];
            line.insert(line.end(), {c.red, c.green, c.blue});
        }
        TIFFWriteScanline(tiff, line.data(), y, 0);
    }
    TIFFClose(tiff);
    return path;
}

TEST(ExifOrientation, EveryTiffOrientationLoadsUpright) {
    for (const Stored& stored : kStored) {
        CxImage image;
        ASSERT_TRUE(image.LoadFile(WriteTiff(stored))) << stored.orientation;
        // The same size is expected for every tag, so the 2x3 layouts must have their sides
        // swapped on loading.
        ASSERT_EQ(image.Width(), 3) << stored.orientation;
        ASSERT_EQ(image.Height(), 2) << stored.orientation;
        const Rgba upright[] = {kA, kB, kC, kD, kE, kF};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.ColourAt({x, y}), upright[y * 3 + x])
                    << "orientation " << stored.orientation << " at " << x << "," << y;
    }
}

// A JPEG whose left half is red and right half blue, with an EXIF orientation tag.
std::string RotatedJpeg(int orientation) {
    CxImage stored;
    EXPECT_TRUE(stored.Create(32, 16, 24));
    // Every row is alike, so it does not matter here that SetPixel counts rows from the bottom.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            stored.SetPixel(x, y, x < 16 ? Rgba{220, 30, 30, 255} : Rgba{30, 30, 220, 255});
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodeJpeg(stored, bytes, 10, JpegFormatType::Baseline, false));
    // Exiv2 works on a copy in memory: writeMetadata puts the tagged file into its io object,
    // which is then read back from the start.
    auto file = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
    file->readMetadata();
    Exiv2::ExifData exif;
    // The cast makes Exiv2 store an unsigned short, the type EXIF gives this tag.
    exif["Exif.Image.Orientation"] = std::uint16_t(orientation);
    exif["Exif.Image.Make"] = "Mendora Camera";
    file->setExifData(exif);
    file->writeMetadata();
    Exiv2::BasicIo& io = file->io();
    io.seek(0, Exiv2::BasicIo::beg);
    Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
    const std::string path = TemporaryPath("rotated.jpg");
    std::string error;
    EXPECT_TRUE(WriteFileSafely(
        path, std::vector<std::uint8_t>(written.pData_, written.pData_ + written.size_), error));
    return path;
}

// Wide limits, because JPEG shifts colours: a stored 220 may lose up to 39 and a stored 30 may
// gain up to 49.
bool IsReddish(Rgba c) {
    return c.red > 180 && c.blue < 80;
}
bool IsBluish(Rgba c) {
    return c.blue > 180 && c.red < 80;
}

TEST(ExifOrientation, ARotatedJpegLoadsUprightAndSavesWithOrientationOne) {
    CxImage image;
    ASSERT_TRUE(image.LoadFile(RotatedJpeg(6)));
    // Turned a quarter clockwise: the stored left half is now on top.
    ASSERT_EQ(image.Width(), 16);
    ASSERT_EQ(image.Height(), 32);
    EXPECT_TRUE(IsReddish(image.ColourAt({8, 4})));
    EXPECT_TRUE(IsBluish(image.ColourAt({8, 28})));

    // Saved and loaded again it stays upright: the tag now says 1.
    const CxImage again = SavedAndLoaded(image, ImageFormat::Jpeg);
    // Had the old tag 6 been saved beside the turned pixels, loading would turn them once more and
    // give a width of 32.
    ASSERT_EQ(again.Width(), 16);
    EXPECT_TRUE(IsReddish(again.ColourAt({8, 4})));

    CxImage plain;
    // With tag 1 nothing may turn: red stays on the left and the size stays 32 by 16.
    ASSERT_TRUE(plain.LoadFile(RotatedJpeg(1)));
    EXPECT_EQ(plain.Width(), 32);
    EXPECT_TRUE(IsReddish(plain.ColourAt({4, 8})));
}

} // namespace
