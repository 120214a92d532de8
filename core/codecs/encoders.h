#pragma once

#include "core/codecs/save_options.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CxImage;

// Each encoder turns the whole picture into the bytes of one file. Palette pictures keep their
// indices and palette at the smallest depth the format has for them, 24-bit pictures their
// colours (JPEG aside, losslessly), and the resolution is stated where the format has a field
// for it. False, with `file` in any state, when the picture is empty or does not fit the
// format.
bool EncodePng(const CxImage& image, std::vector<std::uint8_t>& file,
               bool interlace = false);                                // keeps the alpha plane
bool EncodeBmp(const CxImage& image, std::vector<std::uint8_t>& file); // keeps the alpha plane
// Palette pictures that are gray ramps become gray JPEGs; the alpha plane is dropped.
bool EncodeJpeg(const CxImage& image, std::vector<std::uint8_t>& file, int qualityNumber,
                JpegFormatType type, bool optimize);
// Receives an encoder's output piece by piece; false stops the encoder, which then fails.
// A sink must not throw: the bytes come from inside C libraries.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;
// The same JPEG handed out as it is made, so that writing the file overlaps encoding.
bool EncodeJpeg(const CxImage& image, const ByteSink& sink, int qualityNumber, JpegFormatType type,
                bool optimize);
// 24-bit pictures must be reduced to a palette first (ReduceToPalette). An alpha plane or a
// palette entry with alpha below 128 makes one index transparent.
bool EncodeGif(const CxImage& image, std::vector<std::uint8_t>& file, GifCompression compression);
// Keeps the alpha plane.
bool EncodeTiff(const CxImage& image, std::vector<std::uint8_t>& file, TiffCompression compression,
                int jpegQualityNumber);
// Uncompressed; 1- and 4-bit pictures are stored with 8-bit indices. Keeps the alpha plane.
bool EncodeTga(const CxImage& image, std::vector<std::uint8_t>& file);
// Run-length coded, as the format demands; drops the alpha plane.
bool EncodePcx(const CxImage& image, std::vector<std::uint8_t>& file);

// A 24-bit picture reduced to at most 256 colours with dithering (libimagequant), alpha
// included; false when the reduction fails.
bool ReduceToPalette(const CxImage& image, CxImage& reduced);
