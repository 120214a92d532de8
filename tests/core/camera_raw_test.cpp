#include "core/codecs/codec_module.h"
#include "core/codecs/image_format.h"
#include "core/codecs/raw_tiff.h"
#include "core/image.h"
#include "fixture_files.h"

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// bayer.dng: a 64x48 mosaic with a default crop of 50x36 at (6, 4) and a quarter turn
// clockwise. LibRaw's dcraw_emu developed it whole and upright; the crop was cut from that.
TEST(CameraRaw, DevelopsLikeLibRawsOwnToolThenCropsAndTurns) {
    CxImage image;
    ASSERT_TRUE(image.LoadFile(FixturePath("bayer.dng")));
    ASSERT_EQ(image.Width(), 36);
    ASSERT_EQ(image.Height(), 50);
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(image.DpiX(), 96);
    const std::vector<std::uint8_t> reference = ReadBytes(FixturePath("bayer.dng.rgba"));
    ASSERT_EQ(reference.size(), 36u * 50u * 4u);
    int worst = 0;
    for (int top = 0; top < 50; ++top) {
        for (int x = 0; x < 36; ++x) {
            const std::uint8_t* expected = &reference[(top * 36 + x) * 4];
            const Rgba got = image.PixelColor(x, 49 - top);
            worst = std::max({worst, std::abs(got.red - expected[0]),
                              std::abs(got.green - expected[1]), std::abs(got.blue - expected[2])});
        }
    }
    EXPECT_EQ(worst, 0);
}

TEST(CameraRaw, TheDefaultCropComesFromTheMainRawDirectory) {
    const std::vector<std::uint8_t> dng = ReadBytes(FixturePath("bayer.dng"));
    const auto crop = DngDefaultCrop(dng, 64, 48);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->left, 6);
    EXPECT_EQ(crop->top, 4);
    EXPECT_EQ(crop->width, 50);
    EXPECT_EQ(crop->height, 36);
    EXPECT_FALSE(DngDefaultCrop(dng, 48, 64)); // no directory of that size
    EXPECT_FALSE(DngDefaultCrop(ReadBytes(FixturePath("rgb.tif")), 37, 23));
}

TEST(CameraRaw, RecognisedByContentWhilePlainTiffStaysTiff) {
    EXPECT_EQ(DetectImageFormat(ReadBytes(FixturePath("bayer.dng"))), ImageFormat::CameraRaw);
    for (const char* tiff : {"rgb.tif", "tiled.tif", "cmyk.tif", "bilevel.tif"})
        EXPECT_EQ(DetectImageFormat(ReadBytes(FixturePath(tiff))), ImageFormat::Tiff) << tiff;
    // The makers' formats that are not TIFF inside, by their signatures.
    using namespace std::string_view_literals;
    for (std::string_view head : {"IIRO\x08\0\0\0"sv, "IIU\0\x08\0\0\0"sv, "FUJIFILMCCD-RAW 0201"sv,
                                  "II\x1a\0\0\0HEAPCCDR"sv, "\0MRM\0\0\0\0"sv, "FOVb"sv,
                                  "\0\0\0\x18"
                                  "ftypcrx "sv}) {
        std::vector<std::uint8_t> bytes(head.begin(), head.end());
        bytes.resize(64);
        EXPECT_EQ(DetectImageFormat(bytes), ImageFormat::CameraRaw) << head.substr(0, 4);
    }
}

// Found by fuzzing: LibRaw reads through a wild pointer while parsing this TIFF directory. The
// file looks like a plain TIFF to the format recognition, so it goes to the module's decoder
// directly.
TEST(CameraRaw, AFileThatCrashesLibRawFailsToOpen) {
    const std::vector<std::uint8_t> bytes =
        ReadBytes(std::string(MENDORA_FUZZ_REGRESSIONS) + "/raw/tiff-directory-wild-read");
    ASSERT_FALSE(bytes.empty());
    CxImage image;
    EXPECT_FALSE(DecodeInCodecModule(ImageFormat::CameraRaw, bytes, image));
}

} // namespace
