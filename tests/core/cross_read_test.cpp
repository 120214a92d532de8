// Files we write must read correctly in other programs, not just in our own decoders:
// ImageMagick reads each one back here.

#include "writing_helpers.h"

#include "core/image_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// ImageMagick's reading of the file as 8-bit RGBA, top row first; empty when it fails.
std::vector<std::uint8_t> ReadWithImageMagick(const std::string& path) {
    // The path goes into the shell command inside single quotes, so it must not contain one
    // itself. The output is bare bytes, four to a pixel with no header, so the size is the
    // caller's only check on the dimensions. Discarding stderr keeps ImageMagick's warnings out of
    // the test log.
    const std::string command = "convert '" + path + "' -auto-orient -depth 8 rgba:- 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::vector<std::uint8_t> rgba;
    std::uint8_t chunk[1 << 14];
    std::size_t got;
    // A pipe may hand over fewer bytes than asked for before its end, so only a read of zero ends
    // the loop.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        rgba.insert(rgba.end(), chunk, chunk + got);
    // The exit status is known only once the pipe is closed. A failed conversion drops whatever
    // arrived before it, so partial output never reaches the pixel comparison.
    return pclose(pipe) == 0 ? rgba : std::vector<std::uint8_t>{};
}

// Horizontal resolution as identify reports it, converted to dots per inch for formats that store
// another unit. Returns -1 when the command prints nothing, which no expected resolution can
// match.
double ImageMagickDotsPerInch(const std::string& path) {
    const std::string command =
        "identify -units PixelsPerInch -format '%x' '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    // Zero-filled and read one byte short, so the text is always terminated for atof.
    char text[64] = {};
    const std::size_t got = pipe ? std::fread(text, 1, sizeof text - 1, pipe) : 0;
    if (pipe)
        pclose(pipe);
    return got > 0 ? std::atof(text) : -1;
}

// One file to write and how closely it must read back. A tolerance of 0 also selects the exact
// comparison, alpha included; anything above it selects the smooth picture and a mean over the
// colour channels.
struct Case {
    // The first three characters become the file extension, so each name has to begin with one.
    const char* name;
    ImageFormat format;
    int bits;
    bool alpha;
    SaveOptions options;
    double tolerance; // the mean difference a lossy format may have
    bool resolution;  // the format states one
};

// A black-and-white 1-bit PCX is left out: ImageMagick reads a set bit as black, against the
// format's own palette and other readers. A 1-bit one in colours must read in its colours.
const Case kCases[] = {
    {"bmp 1", ImageFormat::Bmp, 1, false, {}, 0, true},
    {"bmp 4", ImageFormat::Bmp, 4, false, {}, 0, true},
    {"bmp 8", ImageFormat::Bmp, 8, false, {}, 0, true},
    {"bmp 24", ImageFormat::Bmp, 24, false, {}, 0, true},
    {"bmp 24 alpha", ImageFormat::Bmp, 24, true, {}, 0, true},
    {"gif 1 lzw", ImageFormat::Gif, 1, false, With(GifCompression::Lzw), 0, false},
    {"gif 4 rle", ImageFormat::Gif, 4, false, With(GifCompression::Rle), 0, false},
    {"gif 8 lzw", ImageFormat::Gif, 8, false, With(GifCompression::Lzw), 0, false},
    {"gif 8 rle", ImageFormat::Gif, 8, false, With(GifCompression::Rle), 0, false},
    {"gif 8 none", ImageFormat::Gif, 8, false, With(GifCompression::None), 0, false},
    {"png 1", ImageFormat::Png, 1, false, {}, 0, true},
    {"png 4", ImageFormat::Png, 4, false, {}, 0, true},
    {"png 8", ImageFormat::Png, 8, false, {}, 0, true},
    {"png 24", ImageFormat::Png, 24, false, {}, 0, true},
    {"png 24 alpha", ImageFormat::Png, 24, true, {}, 0, true},
    {"png 24 interlaced", ImageFormat::Png, 24, true, Interlaced(), 0, true},
    {"tif 1", ImageFormat::Tiff, 1, false, {}, 0, true},
    {"tif 4", ImageFormat::Tiff, 4, false, {}, 0, true},
    {"tif 8 none", ImageFormat::Tiff, 8, false, With(TiffCompression::None), 0, true},
    {"tif 24 auto", ImageFormat::Tiff, 24, false, With(TiffCompression::Auto), 0, true},
    {"tif 24 lzw", ImageFormat::Tiff, 24, false, With(TiffCompression::Lzw), 0, true},
    {"tif 24 alpha", ImageFormat::Tiff, 24, true, {}, 0, true},
    {"tif 24 jpeg", ImageFormat::Tiff, 24, false, With(TiffCompression::Jpeg), 4, true},
    {"tga 8", ImageFormat::Tga, 8, false, {}, 0, false},
    {"tga 24", ImageFormat::Tga, 24, false, {}, 0, false},
    {"tga 24 alpha", ImageFormat::Tga, 24, true, {}, 0, false},
    {"pcx 1", ImageFormat::Pcx, 1, false, {}, 0, true},
    {"pcx 4", ImageFormat::Pcx, 4, false, {}, 0, true},
    {"pcx 8", ImageFormat::Pcx, 8, false, {}, 0, true},
    {"pcx 24", ImageFormat::Pcx, 24, false, {}, 0, true},
    {"jpg 24", ImageFormat::Jpeg, 24, false, {}, 4, true},
    {"jpg 24 progressive", ImageFormat::Jpeg, 24, false, Progressive(true), 4, true},
};

// The width of 41 is no multiple of 8, so packed rows end inside a byte: at 1 bit a row fills five
// bytes and one bit of a sixth. The smooth picture takes neither depth nor alpha from the case, so
// lossy rows must be 24-bit and opaque.
CxImage PictureFor(const Case& c) {
    if (c.tolerance > 0)
        return SmoothPicture(41, 27);
    return Pattern(41, 27, c.bits, c.alpha, 96);
}

TEST(CrossRead, ImageMagickReadsWhatWeWrite) {
    for (const Case& c : kCases) {
        CxImage image = PictureFor(c);
        // The pattern is made at 96, so a writer that ignored the picture's own value would be
        // caught by the check for 150.
        image.SetDpiX(150);
        // ImageMagick knows TGA by the name only.
        const std::string path = TemporaryPath(std::string("cross.") + std::string(c.name, 3));
        std::string error;
        ASSERT_TRUE(SaveImageFile(image, path, c.format, c.options, error)) << c.name << error;
        const std::vector<std::uint8_t> rgba = ReadWithImageMagick(path);
        // Here that is 4 * 41 * 27 = 4428 bytes. It must be fatal, because the loops below index
        // the buffer without further checks, and a failed conversion returns it empty.
        ASSERT_EQ(rgba.size(), 4u * image.Width() * image.Height()) << c.name;
        double difference = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                // Row 0 is the top one here, matching ImageMagick's order, so y needs no flipping.
                const Rgba ours = image.ColourAt({x, y});
                const std::uint8_t* theirs =
                    &rgba[4 * (static_cast<std::size_t>(y) * image.Width() + x)];
                if (c.tolerance == 0) {
                    ASSERT_EQ((Rgba{theirs[0], theirs[1], theirs[2], theirs[3]}), ours)
                        << c.name << " at " << x << "," << y;
                } else {
                    difference += std::abs(theirs[0] - ours.red) +
                                  std::abs(theirs[1] - ours.green) +
                                  std::abs(theirs[2] - ours.blue);
                }
            }
        }
        // The sum covers 3 * 41 * 27 = 3321 channel values, so a tolerance of 4 allows 13284 in
        // total. Exact cases leave it at 0 and pass.
        EXPECT_LE(difference / (3.0 * image.Width() * image.Height()), c.tolerance) << c.name;
        if (c.resolution) {
            // The margin absorbs unit rounding: 150 per inch is 5905.5 per metre, and a stored
            // 5906 reads back as about 150.01.
            EXPECT_NEAR(ImageMagickDotsPerInch(path), 150, 0.5) << c.name;
        }
    }
}

} // namespace
