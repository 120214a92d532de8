#pragma once

#include <cstdint>

// What the saving settings mean for the written file. The settings store keeps the raw
// numbers (jpegQuality, gifCompression, ...); every meaning given to them lives here.

// The quality number of JPEG and of JPEG inside TIFF: 0..12, default 10.
constexpr int kSmallestQualityNumber = 0;
constexpr int kLargestQualityNumber = 12;
constexpr int kDefaultQualityNumber = 10;

// libjpeg's 0..100 quality for a quality number: 10 + round(7.5 n), so 10 gives 85 and 12
// gives 100. Numbers outside 0..12 are taken as the nearest end.
int LibjpegQuality(int qualityNumber);

// The entries of the quality list each stand for a band of numbers: Low 0..4, Medium 5..7,
// High 8..9, Maximum 10..12. Choosing an entry sets its representative number.
enum class QualityBand { Low = 0, Medium = 1, High = 2, Maximum = 3 };
QualityBand QualityBandOf(int qualityNumber);
int QualityNumberOf(QualityBand band); // 3, 5, 8, 10

enum class JpegFormatType : std::int32_t { Baseline = 0, Progressive = 1 };
// RLE and NONE write codes that any LZW decoder reads; they only trade size for speed.
enum class GifCompression : std::int32_t { Lzw = 0, Rle = 1, None = 2 };
// Auto is LZW with the horizontal predictor; palette pictures take LZW instead of JPEG.
enum class TiffCompression : std::int32_t { Auto = 0, None = 1, Lzw = 2, Jpeg = 3 };

struct SaveOptions {
    int jpegQuality = kDefaultQualityNumber;
    JpegFormatType jpegFormatType = JpegFormatType::Baseline;
    bool jpegOptimize = false; // optimal Huffman tables
    GifCompression gifCompression = GifCompression::Lzw;
    bool pngInterlace = false; // Adam7
    TiffCompression tiffCompression = TiffCompression::Auto;
    int tiffJpegQuality = kDefaultQualityNumber;
};
