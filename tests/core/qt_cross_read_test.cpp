// Qt's image reader, the one the desktop program's neighbours use, reads what we write. Qt
// itself reads BMP, GIF, JPEG and PNG; TIFF and TGA need a plugin package this test does not
// ask for.

#include "writing_helpers.h"

#include "core/image_save.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One picture to save and how closely Qt must read it back. The tolerance also picks the picture
// and the check: 0 takes Pattern at the given depth and demands equal pixels, while anything above
// takes SmoothPicture, which ignores bits and alpha, and compares the mean difference.
struct Case {
    const char* name;
    ImageFormat format;
    int bits;
    bool alpha;
    SaveOptions options;
    double tolerance; // the mean difference a lossy format may have
};

// There is no 24-bit GIF here, since saving reduces it to a palette and an exact match could not
// be asked for.
const Case kCases[] = {
    {"bmp 1", ImageFormat::Bmp, 1, false, {}, 0},
    {"bmp 4", ImageFormat::Bmp, 4, false, {}, 0},
    {"bmp 8", ImageFormat::Bmp, 8, false, {}, 0},
    {"bmp 24", ImageFormat::Bmp, 24, false, {}, 0},
    {"bmp 24 alpha", ImageFormat::Bmp, 24, true, {}, 0},
    {"gif 1 lzw", ImageFormat::Gif, 1, false, With(GifCompression::Lzw), 0},
    {"gif 4 rle", ImageFormat::Gif, 4, false, With(GifCompression::Rle), 0},
    {"gif 8 lzw", ImageFormat::Gif, 8, false, With(GifCompression::Lzw), 0},
    {"gif 8 rle", ImageFormat::Gif, 8, false, With(GifCompression::Rle), 0},
    {"gif 8 none", ImageFormat::Gif, 8, false, With(GifCompression::None), 0},
    {"png 1", ImageFormat::Png, 1, false, {}, 0},
    {"png 4", ImageFormat::Png, 4, false, {}, 0},
    {"png 8", ImageFormat::Png, 8, false, {}, 0},
    {"png 24 alpha", ImageFormat::Png, 24, true, {}, 0},
    {"png 24 interlaced", ImageFormat::Png, 24, false, Interlaced(), 0},
    {"jpg 24", ImageFormat::Jpeg, 24, false, {}, 4},
    {"jpg 24 progressive", ImageFormat::Jpeg, 24, false, Progressive(), 4},
};

TEST(QtCrossRead, QtReadsWhatWeWrite) {
    for (const Case& c : kCases) {
        // An odd width of 57 leaves 1-bit and 4-bit rows ending inside a byte, and makes a 24-bit
        // row 171 bytes, which BMP has to pad to 172.
        const CxImage image =
            c.tolerance > 0 ? SmoothPicture(57, 31) : Pattern(57, 31, c.bits, c.alpha, 96);
        // The name carries no extension, so the writer goes by c.format and Qt has to recognise
        // the file by its content.
        const std::string path = TemporaryPath("qt-cross");
        std::string error;
        ASSERT_TRUE(SaveImageFile(image, path, c.format, c.options, error)) << c.name << error;
        QImageReader reader(QString::fromStdString(path));
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull()) << c.name << ": " << reader.errorString().toStdString();
        // One layout for every depth. ARGB32 keeps colours unmultiplied by alpha, so translucent
        // pixels can still be compared exactly.
        const QImage theirs = read.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(theirs.width(), image.Width()) << c.name;
        ASSERT_EQ(theirs.height(), image.Height()) << c.name;
        double difference = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                // ColourAt counts rows from the top, as QImage does, so y needs no flip.
                const Rgba ours = image.ColourAt({x, y});
                const QRgb p = theirs.pixel(x, y);
                if (c.tolerance == 0) {
                    ASSERT_EQ((Rgba{static_cast<std::uint8_t>(qRed(p)),
                                    static_cast<std::uint8_t>(qGreen(p)),
                                    static_cast<std::uint8_t>(qBlue(p)),
                                    static_cast<std::uint8_t>(qAlpha(p))}),
                              ours)
                        << c.name << " at " << x << "," << y;
                } else {
                    // Alpha is left out of this sum, unlike in the exact comparison above.
                    difference += std::abs(qRed(p) - ours.red) + std::abs(qGreen(p) - ours.green) +
                                  std::abs(qBlue(p) - ours.blue);
                }
            }
        }
        // The mean is taken over 3 * 57 * 31 = 5301 channel values. For exact cases the sum is
        // still 0 and this passes.
        EXPECT_LE(difference / (3.0 * image.Width() * image.Height()), c.tolerance) << c.name;
    }
}

} // namespace
