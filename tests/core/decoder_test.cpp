#include "core/image.h"
#include "fixture_files.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

struct DecodedCase {
    const char* file;
    int bitsPerPixel;
    int dpi;
    int tolerance; // largest channel difference from the other tool's reading
    bool alpha;    // whether the picture carries transparency
};

std::ostream& operator<<(std::ostream& out, const DecodedCase& c) {
    return out << c.file;
}

class DecoderTest : public testing::TestWithParam<DecodedCase> {};

// Every pixel against ImageMagick's reading of the same file (raw RGBA, top row first).
TEST_P(DecoderTest, MatchesTheOtherToolsReading) {
    const DecodedCase& c = GetParam();
    CxImage image;
    ASSERT_TRUE(image.LoadFile(FixturePath(c.file)));
    EXPECT_EQ(image.Width(), 37);
    EXPECT_EQ(image.Height(), 23);
    EXPECT_EQ(image.BitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(image.DpiX(), c.dpi);

    const std::vector<std::uint8_t> reference =
        ReadBytes(FixturePath(std::string(c.file) + ".rgba"));
    ASSERT_EQ(reference.size(), 37u * 23u * 4u);
    int worst = 0;
    bool sawTransparency = false;
    for (int top = 0; top < 23; ++top) {
        for (int x = 0; x < 37; ++x) {
            const std::uint8_t* expected = &reference[(top * 37 + x) * 4];
            const Rgba got = image.PixelColor(x, 22 - top); // the container counts from the bottom
            sawTransparency = sawTransparency || got.alpha < 255;
            EXPECT_NEAR(got.alpha, expected[3], c.alpha ? 1 : 0) << "alpha at " << x << "," << top;
            if (expected[3] == 0)
                continue; // a fully transparent pixel's colour is anybody's
            worst = std::max({worst, std::abs(got.red - expected[0]),
                              std::abs(got.green - expected[1]), std::abs(got.blue - expected[2])});
        }
    }
    EXPECT_LE(worst, c.tolerance);
    EXPECT_EQ(sawTransparency, c.alpha);
}

constexpr DecodedCase kCases[] = {
    // JPEG: libjpeg on both sides; CMYK goes through each program's own ink conversion.
    {"rgb.jpg", 24, 300, 0, false},
    {"gray.jpg", 8, 96, 0, false},
    {"cmyk.jpg", 24, 96, 1, false},
    {"progressive.jpg", 24, 71, 0, false}, // 28 per centimetre
    {"cjpeg.jpg", 24, 96, 0, false},       // JFIF density without a unit
    // PNG
    {"rgb.png", 24, 72, 0, false},
    {"rgba.png", 24, 96, 0, true},
    {"palette.png", 8, 96, 0, false},
    {"palette-alpha.png", 8, 96, 0, true},
    {"gray.png", 8, 96, 0, false},
    {"gray-alpha.png", 8, 96, 0, true},
    {"gray2.png", 4, 96, 0, false},
    {"bilevel.png", 1, 96, 0, false},
    {"rgb16.png", 24, 96, 1, false},
    {"rgba16.png", 24, 96, 1, true},
    {"interlaced.png", 24, 96, 0, true},
    // TIFF
    {"rgb.tif", 24, 150, 0, false},
    {"lzw.tif", 24, 96, 0, false},
    {"rgba.tif", 24, 96, 1, true},
    {"gray.tif", 8, 96, 0, false},
    // ImageMagick truncates 16-bit colour-map entries; we round them.
    {"palette.tif", 8, 96, 1, false},
    {"palette4.tif", 4, 96, 0, false},
    {"bilevel.tif", 1, 96, 0, false},
    {"cmyk.tif", 24, 102, 1, false}, // 40 per centimetre
    {"rgb16.tif", 24, 96, 1, false},
    {"tiled.tif", 24, 150, 0, false},
    {"tiled-palette.tif", 8, 96, 1, false},
    {"ycbcr-jpeg.tif", 24, 150, 2, false},
    // GIF
    {"rgb.gif", 8, 96, 0, false},
    {"four-colours.gif", 4, 96, 0, false},
    {"transparent.gif", 8, 96, 0, true},
    {"interlaced.gif", 8, 96, 0, false},
    // BMP
    {"rgb.bmp", 24, 96, 0, false},
    {"top-down.bmp", 24, 96, 0, false},
    {"palette8.bmp", 8, 96, 0, false},
    {"palette4.bmp", 4, 96, 0, false},
    {"bilevel.bmp", 1, 96, 0, false},
    {"rle8.bmp", 8, 96, 0, false},
    {"rle4.bmp", 4, 96, 0, false},
    {"rgb565.bmp", 24, 96, 1, false},
    {"rgb555.bmp", 24, 96, 1, false},
    {"argb.bmp", 24, 96, 0, true},
    {"os2.bmp", 8, 96, 0, false},
    {"v5.bmp", 24, 72, 0, false}, // 2835 per metre
    // ICO: the largest, deepest entry; the AND mask or the 32-bit entry's own alpha
    {"palette4.ico", 4, 96, 0, false},
    {"masked.ico", 4, 96, 0, true},
    {"rgba.ico", 24, 96, 0, true},
    {"multi.ico", 24, 96, 0, true}, // 16x16, then 4-bit, then 32-bit at 37x23
    {"png.ico", 24, 96, 0, true},
    // TGA
    {"rgb.tga", 24, 96, 0, false},
    {"rle.tga", 24, 96, 0, false},
    {"top-left.tga", 24, 96, 0, false},
    {"right-to-left.tga", 24, 96, 0, false},
    {"rgba.tga", 24, 96, 0, true},
    {"mapped.tga", 8, 96, 0, false},
    {"rle-mapped.tga", 8, 96, 0, false},
    {"gray.tga", 8, 96, 0, false},
    {"rle-gray.tga", 8, 96, 0, false},
    // 5-bit channels: ImageMagick replicates bits where we round, at most 1 apart
    {"rgb16.tga", 24, 96, 1, true},
    {"rgb15.tga", 24, 96, 1, false},
    {"rle16.tga", 24, 96, 1, true}, // packets run across row ends
    // PCX
    {"rgb.pcx", 24, 150, 0, false},
    {"rgba.pcx", 24, 96, 0, true},
    {"palette8.pcx", 8, 96, 0, false},
    {"planar4.pcx", 4, 300, 0, false},
    {"planar4-across.pcx", 4, 96, 0, false}, // runs cross line ends
    {"bilevel.pcx", 1, 72, 0, false},        // a blank header palette: black and white
    // WBMP
    {"bilevel.wbmp", 1, 96, 0, false},
    // JPEG 2000: OpenJPEG on both sides
    {"rgb.jp2", 24, 96, 0, false},
    {"lossy.j2k", 24, 96, 0, false}, // a bare codestream
    {"gray.jp2", 8, 96, 0, false},
    {"rgba.jp2", 24, 96, 0, true},
    {"rgb16.jp2", 24, 96, 1, false},
    {"tiled.jp2", 24, 96, 0, false},
    {"ycc420.jp2", 24, 96, 1, false}, // sYCC, chroma at half size both ways
};

INSTANTIATE_TEST_SUITE_P(Fixtures, DecoderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodedCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(LoadFile, RecognisesTheFormatByContentNotByName) {
    const std::string disguised =
        WriteTemporary("really-a-png.jpg", ReadBytes(FixturePath("rgb.png")));
    CxImage image;
    ASSERT_TRUE(image.LoadFile(disguised));
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(image.DpiX(), 72);
}

TEST(LoadFile, FailureLeavesTheImageEmpty) {
    CxImage image;
    ASSERT_TRUE(image.LoadFile(FixturePath("rgb.png")));
    EXPECT_FALSE(image.LoadFile(FixturePath("no-such-file.png")));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_FALSE(image.LoadFile(FixturePath("rgb.png.rgba"))); // raw pixels: no known format
    EXPECT_FALSE(image.HasPixels());
}

} // namespace
