/*
 * Builds test pictures and save options, and carries a picture through encoding or through a save
 * and load. Pattern and SmoothPicture supply the input, Encoded stops at the bytes in memory, and
 * SavedAndLoaded goes through a file named by TemporaryPath. MeanDifference then measures how far
 * a lossy result strayed. Failures are reported with EXPECT, so a helper still returns whatever it
 * has and the calling test goes on.
 */
#include "writing_helpers.h"

#include "core/image_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

CxImage Pattern(int width, int height, int bits, bool alpha, int dpi) {
    CxImage image;
    EXPECT_TRUE(image.Create(width, height, bits));
    if (image.IsPalette())
        for (int i = 0; i < image.PaletteSize(); ++i)
            image.SetPaletteColor(i, {static_cast<std::uint8_t>(i * 37 % 256),
                                      static_cast<std::uint8_t>(255 - i),
                                      static_cast<std::uint8_t>(i * 11 % 256), 255});
    // Palette pictures store indexes straight into the row, and the modulo keeps them inside the
    // palette: with 16 colours, x = 3 and y = 2 give 27 % 16 = 11.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (image.IsPalette())
                image.RowPointer(y)[x] =
                    static_cast<std::uint8_t>((x * 7 + y * 3) % image.PaletteSize());
            else
                image.SetPixel(x, y,
                               {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5),
                                static_cast<std::uint8_t>(x * y), 255});
        }
    }
    if (alpha) {
        image.CreateAlpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.AlphaRowPointer(y)[x] = static_cast<std::uint8_t>(x * 13 + y);
    }
    image.SetDpiX(dpi);
    return image;
}

CxImage SmoothPicture(int width, int height) {
    CxImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    // The ranges fit a byte, so no cast wraps and breaks the gradient: red runs from 60 to below
    // 180, green from 200 to above 100, blue between 50 and 150.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y,
                           {static_cast<std::uint8_t>(60 + 120 * x / width),
                            static_cast<std::uint8_t>(200 - 100 * y / height),
                            static_cast<std::uint8_t>(100 + 50 * std::sin(x * 0.05 + y * 0.03)),
                            255});
    return image;
}

SaveOptions With(TiffCompression tiff) {
    SaveOptions options;
    options.tiffCompression = tiff;
    return options;
}

SaveOptions With(GifCompression gif) {
    SaveOptions options;
    options.gifCompression = gif;
    return options;
}

SaveOptions Interlaced() {
    SaveOptions options;
    options.pngInterlace = true;
    return options;
}

SaveOptions Progressive(bool optimize) {
    SaveOptions options;
    options.jpegFormatType = JpegFormatType::Progressive;
    options.jpegOptimize = optimize;
    return options;
}

std::string TemporaryPath(const std::string& name) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto folder =
        std::filesystem::path(testing::TempDir()) / ("mendora-writing-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

std::vector<std::uint8_t> Encoded(const CxImage& image, ImageFormat format,
                                  const SaveOptions& options) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeImage(image, format, options, bytes, error)) << error;
    return bytes;
}

CxImage SavedAndLoaded(const CxImage& image, ImageFormat format, const SaveOptions& options) {
    const std::string path = TemporaryPath("saved");
    std::string error;
    EXPECT_TRUE(SaveImageFile(image, path, format, options, error)) << error;
    CxImage back;
    EXPECT_TRUE(back.LoadFile(path));
    // Each call uses the same name, so a file left here could be loaded by a later call whose own
    // save had failed.
    std::filesystem::remove(path);
    return back;
}

// The size of `a` sets the loop and the divisor, so `a` must have pixels and `b` must cover the
// same area. Alpha is ignored. In a 2x1 picture, one red value off by 6 gives 6 / (3 * 2 * 1) = 1.
double MeanDifference(const CxImage& a, const CxImage& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Rgba p = a.PixelColor(x, y), q = b.PixelColor(x, y);
            sum +=
                std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue);
        }
    return sum / (3.0 * a.Width() * a.Height());
}
