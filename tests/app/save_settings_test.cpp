/*
 * Checks how stored settings become SaveOptions, and how a path and a chosen format id become the
 * file to write. The settings tests pass INI text through FromIni, so they cover the key names,
 * the parsing and the mapping to enums together. The other two tests need no settings: they check
 * the format ids in both directions and then ResolveSaveTarget, which takes such an id when the
 * path names no format it can write.
 */
#include "app/save_settings.h"

#include <gtest/gtest.h>

namespace {

// Takes the same road as a settings file: bytes to IniFile, then COptions, then SaveOptions. A key
// left out of the text keeps its default, so a test names just the keys it is about.
SaveOptions FromIni(const std::string& text) {
    COptions options("/home/u/Documents");
    options.Load(IniFile::FromBytes(text));
    return SaveOptionsFromSettings(options);
}

TEST(SaveSettings, DefaultsAreBaselineQualityTenLzwAndAuto) {
    const SaveOptions save = FromIni("");
    EXPECT_EQ(save.jpegQuality, 10);
    EXPECT_EQ(save.jpegFormatType, JpegFormatType::Baseline);
    EXPECT_FALSE(save.jpegOptimize);
    EXPECT_EQ(save.gifCompression, GifCompression::Lzw);
    EXPECT_FALSE(save.pngInterlace);
    EXPECT_EQ(save.tiffCompression, TiffCompression::Auto);
    EXPECT_EQ(save.tiffJpegQuality, 10);
}

TEST(SaveSettings, EachSettingReachesItsOption) {
    // Each value differs from its default, so a setting that is not passed on shows up as a
    // failure.
    const SaveOptions save = FromIni("[OpenSaveOptions]\n"
                                     "SaveJPEGQuality=3\nSaveJPEGFormatType=1\n"
                                     "IsSaveJPEGOptimize=1\nSaveGIFCompression=2\n"
                                     "IsSavePNGInterlace=1\nSaveTIFCompression=3\n"
                                     "SaveTIF_JPEGQuality=12\n");
    EXPECT_EQ(save.jpegQuality, 3);
    EXPECT_EQ(save.jpegFormatType, JpegFormatType::Progressive);
    EXPECT_TRUE(save.jpegOptimize);
    EXPECT_EQ(save.gifCompression, GifCompression::None);
    EXPECT_TRUE(save.pngInterlace);
    EXPECT_EQ(save.tiffCompression, TiffCompression::Jpeg);
    EXPECT_EQ(save.tiffJpegQuality, 12);
    // The value 1 needs a load of its own, since one INI text holds one GIF choice; 0 to 2 stand
    // for LZW, RLE and none.
    EXPECT_EQ(FromIni("[OpenSaveOptions]\nSaveGIFCompression=1\n").gifCompression,
              GifCompression::Rle);
}

TEST(SaveSettings, ChoicesOutsideTheirListsMeanTheDefault) {
    // The values lie on both sides of the lists: -1 is below the first choice, and 4 is one above
    // the 3 that means JPEG in TIFF.
    const SaveOptions save = FromIni("[OpenSaveOptions]\nSaveJPEGFormatType=7\n"
                                     "SaveGIFCompression=-1\nSaveTIFCompression=4\n");
    EXPECT_EQ(save.jpegFormatType, JpegFormatType::Baseline);
    EXPECT_EQ(save.gifCompression, GifCompression::Lzw);
    EXPECT_EQ(save.tiffCompression, TiffCompression::Auto);
}

TEST(SaveSettings, FormatIdsOfTheSecondList) {
    const std::pair<int, std::optional<ImageFormat>> kIds[] = {
        {1, ImageFormat::Bmp}, {2, ImageFormat::Gif},  {3, ImageFormat::Jpeg},
        {4, ImageFormat::Png}, {6, ImageFormat::Tiff}, {7, ImageFormat::Tga},
        {8, ImageFormat::Pcx}, {-1, std::nullopt},     {5, std::nullopt},
        {10, std::nullopt}};
    for (const auto& [id, format] : kIds) {
        EXPECT_EQ(SaveFormatFromId(id), format) << id;
        // Ids without a format have no way back, so the reverse is checked just for the others.
        if (format) {
            EXPECT_EQ(FormatIdFromSaveFormat(*format), id);
        }
    }
    // ICO has no id in this list, and -1 says so.
    EXPECT_EQ(FormatIdFromSaveFormat(ImageFormat::Ico), -1);
}

TEST(SaveSettings, TheNameOrTheChosenRowGivesTheFormat) {
    struct Case {
        const char* path;
        int chosenFormatId;
        const char* savedPath;
        ImageFormat format;
    };
    // An extension that names no writable format is kept and the new one is added after it: a.cr2
    // with row 2 becomes a.cr2.gif. Without a usable row the result is BMP.
    const Case kCases[] = {
        {"/p/a.png", 3, "/p/a.png", ImageFormat::Png}, // the name wins over the row
        {"/p/a.JPEG", -1, "/p/a.JPEG", ImageFormat::Jpeg},
        {"/p/a", 3, "/p/a.jpg", ImageFormat::Jpeg},
        {"/p/a", 6, "/p/a.tif", ImageFormat::Tiff},
        {"/p/a.cr2", 2, "/p/a.cr2.gif", ImageFormat::Gif},
        {"/p/a", -1, "/p/a.bmp", ImageFormat::Bmp},
        {"/p/a", 10, "/p/a.bmp", ImageFormat::Bmp}, // WMF cannot be written
    };
    for (const Case& c : kCases) {
        const SaveTarget target = ResolveSaveTarget(c.path, c.chosenFormatId);
        EXPECT_EQ(target.path, c.savedPath) << c.path << " " << c.chosenFormatId;
        EXPECT_EQ(target.format, c.format) << c.path << " " << c.chosenFormatId;
    }
}

} // namespace
