/*
 * Checks saving by writing pictures, reading them back and comparing them with the source, for
 * each format and for the options of JPEG, PNG, TIFF and GIF. Lossless formats must return equal
 * pixels, while lossy ones are held to a mean difference. Where decoded pixels cannot show whether
 * an option took effect, the tests look at the encoded file instead: its size, its JPEG frame
 * marker, a header byte or its TIFF tags. The last test covers choosing a format from a path or a
 * name.
 */
#include "writing_helpers.h"

#include "core/codecs/encoders.h"
#include "core/image_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <tiffio.h>

namespace {

// What a format is expected to bring back. tiffCompression matters to the TIFF rows alone; the
// others leave it at Auto.
struct LosslessCase {
    ImageFormat format;
    const char* name;
    TiffCompression tiffCompression;
    // When false, the picture comes back at 96 dots per inch instead of the 300 it was saved with.
    bool keepsResolution;
    bool keepsSmallDepths; // 1- and 4-bit pictures come back at their depth
};

constexpr LosslessCase kLossless[] = {
    {ImageFormat::Bmp, "bmp", TiffCompression::Auto, true, true},
    {ImageFormat::Png, "png", TiffCompression::Auto, true, true},
    {ImageFormat::Tiff, "tif auto", TiffCompression::Auto, true, true},
    {ImageFormat::Tiff, "tif none", TiffCompression::None, true, true},
    {ImageFormat::Tiff, "tif lzw", TiffCompression::Lzw, true, true},
    {ImageFormat::Tiff, "tif jpeg (palette falls back to lzw)", TiffCompression::Jpeg, true, true},
    {ImageFormat::Tga, "tga", TiffCompression::Auto, false, false},
    {ImageFormat::Pcx, "pcx", TiffCompression::Auto, true, true},
    {ImageFormat::Gif, "gif", TiffCompression::Auto, false, true},
};

TEST(SaveImageFile, EveryLosslessFormatKeepsEveryDepthPixelForPixel) {
    for (const LosslessCase& c : kLossless) {
        for (int bits : {1, 4, 8, 24}) {
            // The TIFF row with JPEG compression can stand among the lossless ones because palette
            // pictures are written as LZW; at 24 bits it really would lose detail.
            if ((c.format == ImageFormat::Gif || c.tiffCompression == TiffCompression::Jpeg) &&
                bits == 24)
                continue; // reduced to 256 colours, or lossy
            // None of these widths fills whole bytes at 1 or 4 bits: 33 one-bit pixels take 5
            // bytes with 7 bits over. That tries the padding at the end of each row.
            for (int width : {1, 7, 33}) {
                SaveOptions options;
                options.tiffCompression = c.tiffCompression;
                const CxImage image = Pattern(width, 5, bits, false, 300);
                const CxImage back = SavedAndLoaded(image, c.format, options);
                ASSERT_EQ(back.Width(), width) << c.name;
                ASSERT_EQ(back.Height(), 5) << c.name;
                // A 1-bit PCX in colours is written with the planes of a 4-bit one.
                const int expectedBits = bits < 8 && !c.keepsSmallDepths             ? 8
                                         : c.format == ImageFormat::Pcx && bits == 1 ? 4
                                                                                     : bits;
                // TGA brings 1 and 4 bits back as 8, and PCX brings 1 back as 4; the colours must
                // match all the same, as the loop below checks.
                EXPECT_EQ(back.BitsPerPixel(), expectedBits) << c.name << " " << bits;
                EXPECT_EQ(back.DpiX(), c.keepsResolution ? 300 : 96) << c.name;
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(back.PixelColor(x, y), image.PixelColor(x, y))
                            << c.name << " " << bits << " bits at " << x << "," << y;
            }
        }
    }
}

TEST(SaveImageFile, FormatsWithAlphaKeepTheAlphaPlane) {
    struct Case {
        ImageFormat format;
        int bits;
    };
    // The list includes palette pictures with an alpha plane beside them. The depth that comes
    // back is not checked, since a format may have to change it to hold the alpha.
    for (const Case c :
         {Case{ImageFormat::Png, 24}, Case{ImageFormat::Png, 8}, Case{ImageFormat::Bmp, 24},
          Case{ImageFormat::Bmp, 4}, Case{ImageFormat::Tiff, 24}, Case{ImageFormat::Tga, 24},
          Case{ImageFormat::Tga, 8}}) {
        const CxImage image = Pattern(9, 4, c.bits, true, 72);
        const CxImage back = SavedAndLoaded(image, c.format);
        ASSERT_TRUE(back.HasAlpha()) << static_cast<int>(c.format) << " " << c.bits;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(back.PixelColor(x, y), image.PixelColor(x, y)) << x << "," << y;
    }
}

TEST(SaveImageFile, TranslucentPaletteEntriesSurviveInPngAndTga) {
    CxImage image = Pattern(6, 3, 8, false, 96);
    // Here the transparency sits in the palette entries, with no alpha plane: one entry fully
    // clear and one half clear.
    image.SetPaletteColor(2, {10, 20, 30, 0});
    image.SetPaletteColor(5, {40, 50, 60, 128});
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Tga}) {
        const CxImage back = SavedAndLoaded(image, format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(back.PixelColor(x, y), image.PixelColor(x, y)) << x << "," << y;
    }
}

TEST(SaveImageFile, GifMakesTheFirstClearEntryOrTheClearPixelsTransparent) {
    CxImage image = Pattern(6, 3, 8, false, 96);
    // GIF can mark a single palette index as transparent, so the fully clear entry 2 takes that
    // place and its neighbour must stay opaque.
    image.SetPaletteColor(2, {10, 20, 30, 0});
    const CxImage back = SavedAndLoaded(image, ImageFormat::Gif);
    EXPECT_EQ(back.PaletteColor(2).alpha, 0);
    EXPECT_EQ(back.PaletteColor(3).alpha, 255);

    // An alpha plane: pixels under half opacity take an index no pixel uses.
    CxImage withAlpha = Pattern(14, 2, 8, true, 96);
    const CxImage clear = SavedAndLoaded(withAlpha, ImageFormat::Gif);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 14; ++x) {
            const Rgba expected = withAlpha.PixelColor(x, y);
            const Rgba got = clear.PixelColor(x, y);
            // GIF has no partial transparency, so the split falls at 128: alpha 127 becomes clear
            // and 128 opaque. The colour of a clear pixel is not compared, because it now belongs
            // to the spare index.
            if (expected.alpha < 128) {
                EXPECT_EQ(got.alpha, 0) << x << "," << y;
            } else {
                EXPECT_EQ(got, (Rgba{expected.red, expected.green, expected.blue, 255}));
            }
        }
}

TEST(SaveImageFile, JpegKeepsAPhotoCloselyAndGrayPalettesGray) {
    CxImage withDpi = SmoothPicture(64, 48);
    // 240 differs from the 96 that a file without a resolution gives, so the value read back must
    // come from the file.
    withDpi.SetDpiX(240);
    const CxImage back = SavedAndLoaded(withDpi, ImageFormat::Jpeg);
    ASSERT_EQ(back.Width(), 64);
    EXPECT_EQ(back.BitsPerPixel(), 24);
    EXPECT_EQ(back.DpiX(), 240);
    EXPECT_LT(MeanDifference(withDpi, back), 2.0);

    CxImage gray;
    ASSERT_TRUE(gray.Create(16, 16, 8)); // a gray ramp palette
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            gray.RowPointer(y)[x] = static_cast<std::uint8_t>(x * 16);
    const CxImage grayBack = SavedAndLoaded(gray, ImageFormat::Jpeg);
    EXPECT_EQ(grayBack.BitsPerPixel(), 8);
    EXPECT_LT(MeanDifference(gray, grayBack), 2.0);

    // A coloured palette becomes colour.
    const CxImage palette = Pattern(16, 16, 8, false, 96);
    EXPECT_EQ(SavedAndLoaded(palette, ImageFormat::Jpeg).BitsPerPixel(), 24);
}

TEST(SaveImageFile, TrueColourGifIsReducedToAtMost256ColoursWithDithering) {
    const CxImage photo = SmoothPicture(80, 60);
    const CxImage back = SavedAndLoaded(photo, ImageFormat::Gif);
    ASSERT_EQ(back.Width(), 80);
    EXPECT_EQ(back.BitsPerPixel(), 8);
    // Reducing to a palette moves single pixels, so only the mean difference over the picture is
    // limited.
    EXPECT_LT(MeanDifference(photo, back), 3.0);
}

TEST(SaveImageFile, RefusesAnEmptyPictureAndSaysWhy) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Two different refusals: a picture without pixels, and then a valid picture in a format that
    // can be loaded but not written.
    EXPECT_FALSE(EncodeImage(CxImage(), ImageFormat::Png, {}, bytes, error));
    EXPECT_FALSE(error.empty());
    // Without clearing, the message of the first refusal would satisfy the second check too.
    error.clear();
    EXPECT_FALSE(EncodeImage(Pattern(2, 2, 24, false, 96), ImageFormat::Wmf, {}, bytes, error));
    EXPECT_FALSE(error.empty());
}

// ---- Options

TEST(SaveOptions, QualityNumbersMapToLibjpegQualityAndBands) {
    // The last two pairs lie outside 0 to 12 and give the results of the nearest end: -3 maps like
    // 0 and 40 like 12.
    const std::pair<int, int> kQualities[] = {{0, 10},  {1, 18},   {3, 33},  {5, 48},  {8, 70},
                                              {10, 85}, {12, 100}, {-3, 10}, {40, 100}};
    for (const auto& [number, quality] : kQualities)
        EXPECT_EQ(LibjpegQuality(number), quality) << number;
    // Indexed by quality number: 0 to 4 are low, 5 to 7 medium, 8 and 9 high, 10 to 12 maximum.
    const QualityBand kBands[] = {QualityBand::Low,    QualityBand::Low,     QualityBand::Low,
                                  QualityBand::Low,    QualityBand::Low,     QualityBand::Medium,
                                  QualityBand::Medium, QualityBand::Medium,  QualityBand::High,
                                  QualityBand::High,   QualityBand::Maximum, QualityBand::Maximum,
                                  QualityBand::Maximum};
    for (int number = 0; number <= 12; ++number)
        EXPECT_EQ(QualityBandOf(number), kBands[number]) << number;
    // Each band's number must fall in that same band. The way back from a number is not exact: 12
    // is in the maximum band, whose number is 10.
    for (QualityBand band :
         {QualityBand::Low, QualityBand::Medium, QualityBand::High, QualityBand::Maximum})
        EXPECT_EQ(QualityBandOf(QualityNumberOf(band)), band);
    EXPECT_EQ(QualityNumberOf(QualityBand::Maximum), 10);
}

// The JPEG frame marker: SOF0 baseline, SOF2 progressive.
int FrameMarker(const std::vector<std::uint8_t>& jpeg) {
    // Starts behind the two-byte start-of-image marker and hops from segment to segment. The loop
    // condition keeps the marker and both length bytes inside the data.
    for (std::size_t i = 2; i + 3 < jpeg.size();) {
        // A segment has to begin with 0xFF; anything else means the walk has lost its place, and
        // the answer is -1.
        if (jpeg[i] != 0xFF)
            return -1;
        const int marker = jpeg[i + 1];
        if (marker >= 0xC0 && marker <= 0xC3)
            return marker;
        // The big-endian length includes its own two bytes but not the marker, so FF E0 00 10
        // moves on by 2 + 16 = 18.
        i += 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    }
    return -1;
}

TEST(SaveOptions, JpegSizeFallsWithTheQualityNumber) {
    const CxImage photo = Pattern(120, 80, 24, false, 96);
    // The largest possible size lets the first round pass; from then on each lower number must
    // give a strictly smaller file.
    std::size_t previous = SIZE_MAX;
    for (int number = 12; number >= 0; --number) {
        SaveOptions options;
        options.jpegQuality = number;
        const std::size_t size = Encoded(photo, ImageFormat::Jpeg, options).size();
        EXPECT_LT(size, previous) << number;
        previous = size;
    }
}

TEST(SaveOptions, JpegFormatTypeAndOptimize) {
    const CxImage photo = Pattern(120, 80, 24, false, 96);
    SaveOptions options;
    const std::vector<std::uint8_t> baseline = Encoded(photo, ImageFormat::Jpeg, options);
    EXPECT_EQ(FrameMarker(baseline), 0xC0);
    // The same options object is carried on, so the progressive file further down is written with
    // optimizing still switched on.
    options.jpegOptimize = true;
    const std::vector<std::uint8_t> optimized = Encoded(photo, ImageFormat::Jpeg, options);
    EXPECT_EQ(FrameMarker(optimized), 0xC0);
    // Optimizing builds Huffman tables for this very picture, which saves bytes without changing
    // the kind of frame.
    EXPECT_LT(optimized.size(), baseline.size());
    options.jpegFormatType = JpegFormatType::Progressive;
    EXPECT_EQ(FrameMarker(Encoded(photo, ImageFormat::Jpeg, options)), 0xC2);
    // The default quality was not touched here and maps to 85, the same as number 10 in the table
    // above.
    EXPECT_EQ(LibjpegQuality(options.jpegQuality), 85);
}

TEST(SaveOptions, PngInterlaceWritesAdam7AndTheSamePixels) {
    const CxImage image = Pattern(19, 13, 24, true, 96);
    SaveOptions options;
    // The 8-byte signature and the chunk's length and type take 16 bytes, width and height 8 more;
    // then come depth, colour type, compression, filter and, at 28, interlace.
    EXPECT_EQ(Encoded(image, ImageFormat::Png, options)[28], 0); // IHDR interlace method
    options.pngInterlace = true;
    EXPECT_EQ(Encoded(image, ImageFormat::Png, options)[28], 1);
    const CxImage back = SavedAndLoaded(image, ImageFormat::Png, options);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 19; ++x)
            ASSERT_EQ(back.PixelColor(x, y), image.PixelColor(x, y)) << x << "," << y;
}

// The defaults stand for a file that could not be opened or a tag that is not there. Predictor 1
// equals PREDICTOR_NONE, so a file without that tag counts as having no predictor.
struct TiffTags {
    int compression = 0;
    int predictor = 1;
    int photometric = -1;
};

TiffTags ReadTiffTags(const std::string& path) {
    TiffTags tags;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr)
        return tags;
    // TIFFGetField takes untyped arguments and writes 16 bits for these tags, so the variable must
    // have exactly this width; the compiler would not notice another one.
    std::uint16_t value = 0;
    if (TIFFGetField(tiff, TIFFTAG_COMPRESSION, &value))
        tags.compression = value;
    if (TIFFGetField(tiff, TIFFTAG_PREDICTOR, &value))
        tags.predictor = value;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &value))
        tags.photometric = value;
    TIFFClose(tiff);
    return tags;
}

TEST(SaveOptions, TiffCompressionTags) {
    struct Case {
        TiffCompression choice;
        int bits;
        int compression;
        int predictor;
    };
    // Auto means LZW, with the horizontal predictor at 24 bits but not for a palette, where
    // neighbouring indexes need not be related. Choosing Lzw outright leaves the predictor off,
    // and Jpeg turns into LZW at 8 bits and 1 bit.
    const Case kCases[] = {
        {TiffCompression::Auto, 24, COMPRESSION_LZW, PREDICTOR_HORIZONTAL},
        {TiffCompression::Auto, 8, COMPRESSION_LZW, PREDICTOR_NONE},
        {TiffCompression::None, 24, COMPRESSION_NONE, PREDICTOR_NONE},
        {TiffCompression::Lzw, 24, COMPRESSION_LZW, PREDICTOR_NONE},
        {TiffCompression::Jpeg, 24, COMPRESSION_JPEG, PREDICTOR_NONE},
        {TiffCompression::Jpeg, 8, COMPRESSION_LZW, PREDICTOR_NONE},
        {TiffCompression::Jpeg, 1, COMPRESSION_LZW, PREDICTOR_NONE},
    };
    for (const Case& c : kCases) {
        SaveOptions options;
        options.tiffCompression = c.choice;
        const std::string path = TemporaryPath("tags.tif");
        std::string error;
        // Saved to disk rather than encoded in memory, because ReadTiffTags opens the file by its
        // path.
        ASSERT_TRUE(SaveImageFile(Pattern(40, 20, c.bits, false, 96), path, ImageFormat::Tiff,
                                  options, error))
            << error;
        const TiffTags tags = ReadTiffTags(path);
        EXPECT_EQ(tags.compression, c.compression) << static_cast<int>(c.choice) << " " << c.bits;
        EXPECT_EQ(tags.predictor, c.predictor) << static_cast<int>(c.choice) << " " << c.bits;
    }
}

TEST(SaveOptions, TiffJpegFollowsItsQualityAndKeepsAPhotoClose) {
    const CxImage photo = SmoothPicture(64, 48);
    SaveOptions options;
    options.tiffCompression = TiffCompression::Jpeg;
    std::size_t previous = SIZE_MAX;
    // From high quality to low, so each file must be smaller than the one before it.
    for (int number : {12, 8, 3}) {
        // TIFF has a quality setting of its own, apart from jpegQuality.
        options.tiffJpegQuality = number;
        const std::size_t size = Encoded(photo, ImageFormat::Tiff, options).size();
        EXPECT_LT(size, previous) << number;
        previous = size;
    }
    options.tiffJpegQuality = 10;
    EXPECT_LT(MeanDifference(photo, SavedAndLoaded(photo, ImageFormat::Tiff, options)), 2.0);
    // With an alpha plane the colour stays RGB beside it.
    const CxImage alpha = Pattern(32, 16, 24, true, 96);
    const CxImage back = SavedAndLoaded(alpha, ImageFormat::Tiff, options);
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.Width(), 32);
}

// A picture with long runs, short runs and noise, big enough that every encoder clears its
// code table many times.
CxImage GifTestPicture(int bits) {
    CxImage image;
    EXPECT_TRUE(image.Create(257, 131, bits));
    const int colours = 1 << bits;
    // Blue is 255 - i, so no two entries are alike, even with all 256 in use; entry 1 is 71, 13,
    // 254.
    for (int i = 0; i < colours; ++i)
        image.SetPaletteColor(i, {static_cast<std::uint8_t>(i * 71 % 256),
                                  static_cast<std::uint8_t>(i * 13 % 256),
                                  static_cast<std::uint8_t>(255 - i), 255});
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same noise on every run.
    std::uint32_t noise = 7;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Rows 0 to 39 are one flat index, rows 40 to 79 hold runs of up to 37 pixels, and the
            // rest is noise from the top byte, since the low bits of such a generator repeat
            // quickly. At x = 100, y = 45 the index is 2 + 5 = 7, which becomes 1 in a 1-bit
            // picture.
            int index = y < 40 ? 0 : y < 80 ? (x / 37 + y / 9) : static_cast<int>(noise >> 24);
            // A row holds one byte per pixel at 1 and 4 bits as well, so x indexes it directly;
            // the remainder keeps the index inside the palette.
            image.RowPointer(y)[x] = static_cast<std::uint8_t>(index % colours);
        }
    return image;
}

TEST(SaveOptions, AllThreeGifCompressionsDecodeToTheSamePicture) {
    for (int bits : {1, 4, 8}) {
        const CxImage image = GifTestPicture(bits);
        // A set drops equal sizes, so three entries at the end prove that each setting produced a
        // file of a different length. Equal pixels alone would not show that the option had
        // reached the encoder.
        std::set<std::size_t> sizes;
        for (GifCompression compression :
             {GifCompression::Lzw, GifCompression::Rle, GifCompression::None}) {
            SaveOptions options;
            options.gifCompression = compression;
            sizes.insert(Encoded(image, ImageFormat::Gif, options).size());
            const CxImage back = SavedAndLoaded(image, ImageFormat::Gif, options);
            ASSERT_EQ(back.BitsPerPixel(), bits);
            // Compares the indexes themselves, so a reordered palette with matching colours would
            // fail.
            for (int y = 0; y < image.Height(); ++y)
                ASSERT_EQ(std::memcmp(back.RowPointer(y), image.RowPointer(y), image.Width()), 0)
                    << bits << " bits, compression " << static_cast<int>(compression) << ", row "
                    << y;
        }
        EXPECT_EQ(sizes.size(), 3u) << "the three compressions write different codes";
    }
}

TEST(SaveOptions, GifCompressionsCopeWithOnePixelAndOneLongRun) {
    CxImage dot;
    ASSERT_TRUE(dot.Create(1, 1, 8));
    // The smallest possible picture: the encoder has to start and finish its code stream around a
    // single index.
    dot.RowPointer(0)[0] = 200;
    CxImage flat;
    ASSERT_TRUE(flat.Create(700, 500, 4)); // one run of 350000 pixels of index 0
    for (GifCompression compression :
         {GifCompression::Lzw, GifCompression::Rle, GifCompression::None}) {
        SaveOptions options;
        options.gifCompression = compression;
        for (const CxImage* image : {&dot, &flat}) {
            const CxImage back = SavedAndLoaded(*image, ImageFormat::Gif, options);
            ASSERT_EQ(back.Width(), image->Width());
            for (int y = 0; y < image->Height(); ++y)
                ASSERT_EQ(std::memcmp(back.RowPointer(y), image->RowPointer(y), image->Width()), 0)
                    << static_cast<int>(compression) << " row " << y;
        }
    }
}

TEST(SaveImageFile, OnlyABlackAndWhitePcxStaysOnePlaneOfOneBit) {
    // Palettes for a 1-bit picture and the number of planes expected. One plane needs exact black
    // at index 0 and exact white at index 1; swapping them, or a red of 254 in the white, is
    // enough to need four.
    const struct {
        Rgba dark, light;
        int planes;
    } kCases[] = {
        {{0, 0, 0}, {255, 255, 255}, 1},
        {{255, 255, 255}, {0, 0, 0}, 4}, // the other way round
        {{200, 0, 0}, {0, 0, 180}, 4},
        {{0, 0, 0}, {254, 255, 255}, 4},
    };
    for (const auto& c : kCases) {
        CxImage image;
        ASSERT_TRUE(image.Create(9, 3, 1));
        image.SetPaletteColor(0, c.dark);
        image.SetPaletteColor(1, c.light);
        // Sets every other pixel of the middle row, so both palette entries are in use and a swap
        // of the two would show.
        for (int x = 0; x < 9; x += 2)
            image.RowPointer(1)[x] = 1;
        std::vector<std::uint8_t> file;
        std::string error;
        ASSERT_TRUE(EncodeImage(image, ImageFormat::Pcx, {}, file, error)) << error;
        // Four planes of one bit each give the 4-bit index that a palette of other colours calls
        // for, so this byte stays 1 in both layouts.
        EXPECT_EQ(file[3], 1);         // bits per plane
        EXPECT_EQ(file[65], c.planes); // planes
        const CxImage back = SavedAndLoaded(image, ImageFormat::Pcx, {});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(back.PixelColor(x, y), image.PixelColor(x, y)) << x << "," << y;
    }
}

TEST(SaveFormat, NamesAndExtensions) {
    // Upper and lower case count the same, and both spellings of JPEG and TIFF are known.
    EXPECT_EQ(SaveFormatFromPath("a/b/photo.JPEG"), ImageFormat::Jpeg);
    EXPECT_EQ(SaveFormatFromPath("photo.jpg"), ImageFormat::Jpeg);
    EXPECT_EQ(SaveFormatFromPath("scan.Tiff"), ImageFormat::Tiff);
    EXPECT_EQ(SaveFormatFromPath("scan.tif"), ImageFormat::Tiff);
    EXPECT_EQ(SaveFormatFromPath("x.pcx"), ImageFormat::Pcx);
    // Metafiles can be loaded but not saved, so their extension gives no format.
    EXPECT_EQ(SaveFormatFromPath("x.wmf"), std::nullopt);
    EXPECT_EQ(SaveFormatFromPath("x"), std::nullopt);
    // The dot belongs to the folder; the file name itself has no extension.
    EXPECT_EQ(SaveFormatFromPath("folder.png/x"), std::nullopt);
    EXPECT_EQ(SaveFormatFromName("gif"), ImageFormat::Gif);
    EXPECT_EQ(SaveFormatFromName("ico"), std::nullopt);
}

} // namespace
