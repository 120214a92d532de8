/*
 * Decodes PCX files with 1 to 4 bits per pixel, 8-bit pictures, and 24-bit ones with an optional
 * alpha plane. ReadHeader validates the layout that the later steps rely on, SetPalette fills the
 * colours of indexed pictures, and LineReader expands the data in file order, one scan line with
 * all its planes at a time. CombineIndexPlanes or CombineColourPlanes then turns each line into an
 * image row. Damaged or truncated files give false, possibly after some rows have been stored.
 */
#include "core/codecs/byte_reader.h"
#include "core/codecs/decoders.h"
#include "core/image.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kHeaderPalette = 16;
constexpr std::size_t kTrailingPaletteSize = 769; // a 0x0C marker and 256 colours

// Filled by ReadHeader, and fit for use only after that has returned true.
struct PcxHeader {
    bool runLength = true;
    int bitsPerPlane = 0;
    int planes = 0;
    int bytesPerLine = 0;
    int width = 0;
    int height = 0;
    int dpi = 0;
    bool gray = false; // the palette information field says gray levels
};

// Has checks the whole header once, so the fixed offsets below need no checks of their own.
bool ReadHeader(const ByteReader& file, PcxHeader& h) {
    if (!file.Has(0, kHeaderSize) || file.U8(0) != 0x0A || file.U8(2) > 1)
        return false;
    h.runLength = file.U8(2) == 1;
    h.bitsPerPlane = file.U8(3);
    const int left = file.U16(4), top = file.U16(6), right = file.U16(8), bottom = file.U16(10);
    h.dpi = file.U16(12);
    h.planes = file.U8(65);
    h.bytesPerLine = file.U16(66);
    h.gray = file.U16(68) == 2;
    if (right < left || bottom < top)
        return false;
    // The corners are inclusive: left 0 and right 639 make a width of 640.
    h.width = right - left + 1;
    h.height = bottom - top + 1;
    // Eight-bit planes come as one, three or four; smaller samples may fill at most 4 bits
    // together, so 4 planes of 1 bit pass and 4 planes of 2 bits do not.
    const int bits = h.bitsPerPlane * h.planes;
    const bool supported =
        h.bitsPerPlane == 8 ? h.planes == 1 || h.planes == 3 || h.planes == 4
                            : (h.bitsPerPlane == 1 || h.bitsPerPlane == 2 || h.bitsPerPlane == 4) &&
                                  h.planes >= 1 && bits <= 4;
    // Each plane's line must hold the full width, which keeps the combining functions inside the
    // line buffer: 10 pixels of 1 bit need 2 bytes, since 16 >= 10. The 64-bit arithmetic avoids
    // overflow.
    return supported && static_cast<std::int64_t>(h.bytesPerLine) * 8 >=
                            static_cast<std::int64_t>(h.width) * h.bitsPerPlane;
}

// RLE: a byte with both top bits set repeats the next byte (its low six bits) times; any other
// byte stands for itself. Runs may cross from one line into the next.
class LineReader {
public:
    // Keeps a reference to file, which must outlive the reader.
    LineReader(const ByteReader& file, bool runLength) : file_(file), runLength_(runLength) {}

    bool Read(std::uint8_t* line, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            if (repeat_ == 0) {
                if (!file_.Has(at_, 1))
                    return false;
                const std::uint8_t b = file_.U8(at_++);
                // Uncompressed files take bytes of 0xC0 and above literally. In a compressed one,
                // 0xC5 0x20 means five bytes of 0x20.
                if (runLength_ && b >= 0xC0) {
                    if (!file_.Has(at_, 1))
                        return false;
                    repeat_ = b & 0x3F;
                    value_ = file_.U8(at_++);
                    if (repeat_ == 0)
                        continue; // an empty run, written by some programs
                } else {
                    repeat_ = 1;
                    value_ = b;
                }
            }
            line[i] = value_;
            --repeat_;
        }
        return true;
    }

private:
    const ByteReader& file_;
    bool runLength_;
    std::size_t at_ = kHeaderSize;
    // The rest of a run and its value survive between calls to Read, so one reader must serve the
    // whole picture, top to bottom.
    int repeat_ = 0;
    std::uint8_t value_ = 0;
};

// False when an 8-bit picture that is not gray lacks its palette: the file was cut short.
bool SetPalette(const ByteReader& file, const PcxHeader& h, CxImage& image) {
    const int bits = h.bitsPerPlane * h.planes;
    if (bits == 8) { // the 256 colours at the end of the file, or gray levels
        const std::size_t at = file.Size() - kTrailingPaletteSize;
        // In a file shorter than the trailing palette the subtraction above wraps round, so the
        // size has to be tested before at is used. Without a palette, a picture marked gray keeps
        // the one that Create gave it.
        if (file.Size() < kHeaderSize + kTrailingPaletteSize || file.U8(at) != 0x0C)
            return h.gray;
        for (int i = 0; i < 256; ++i) {
            // Skips the marker byte: colour 2 starts at at + 7.
            const std::uint8_t* p = file.At(at + 1 + 3 * i);
            image.SetPaletteColor(i, {p[0], p[1], p[2], 255});
        }
        return true;
    }
    const std::uint8_t* p = file.At(kHeaderPalette);
    // Monochrome files often leave the header palette blank and mean black and white.
    if (bits == 1 && p[0] == p[3] && p[1] == p[4] && p[2] == p[5]) {
        image.SetPaletteColor(0, {0, 0, 0, 255});
        image.SetPaletteColor(1, {255, 255, 255, 255});
        return true;
    }
    // A picture of 2 or 3 bits is stored with depth 4, so just the first 4 or 8 colours are taken
    // from the header.
    for (int i = 0; i < (1 << bits) && i < image.PaletteSize(); ++i)
        image.SetPaletteColor(i, {p[3 * i], p[3 * i + 1], p[3 * i + 2], 255});
    return true;
}

// Planes of packed samples combine into one index: plane p gives bits p*depth and up.
void CombineIndexPlanes(const std::uint8_t* line, const PcxHeader& h, std::uint8_t* row) {
    const int depth = h.bitsPerPlane;
    const unsigned mask = (1u << depth) - 1;
    for (int x = 0; x < h.width; ++x) {
        const int bit = x * depth;
        unsigned index = 0;
        for (int p = 0; p < h.planes; ++p) {
            // Samples are packed from the top bit down. With depth 2, pixel 5 starts at bit 10,
            // which is byte 1, shifted right by 8 - 2 - 2 = 4.
            const std::uint8_t b = line[p * h.bytesPerLine + bit / 8];
            // With four 1-bit planes, bits set in planes 0 and 2 give index 1 + 4 = 5.
            index |= ((b >> (8 - depth - bit % 8)) & mask) << (p * depth);
        }
        row[x] = static_cast<std::uint8_t>(index);
    }
}

// Planes arrive as red, green, blue and perhaps alpha, while the image row wants blue, green, red.
// Padding beyond the width is ignored.
void CombineColourPlanes(const std::uint8_t* line, const PcxHeader& h, std::uint8_t* row,
                         std::uint8_t* alpha) {
    const std::uint8_t* red = line;
    const std::uint8_t* green = line + h.bytesPerLine;
    const std::uint8_t* blue = line + 2 * h.bytesPerLine;
    for (int x = 0; x < h.width; ++x) {
        row[3 * x] = blue[x];
        row[3 * x + 1] = green[x];
        row[3 * x + 2] = red[x];
    }
    if (alpha) {
        // The fourth plane exists only in four-plane files; DecodePcx passes null for the others.
        const std::uint8_t* a = line + 3 * h.bytesPerLine;
        std::copy(a, a + h.width, alpha);
    }
}

} // namespace

bool DecodePcx(FileBytes bytes, CxImage& image) {
    const ByteReader file(bytes);
    PcxHeader h;
    if (!ReadHeader(file, h))
        return false;
    const int bits = h.bitsPerPlane * h.planes;
    // The image takes depths of 1, 4, 8 and 24, so 2 and 3 bits move up to 4, and 32 bits become
    // 24 plus an alpha plane.
    const int depth = bits == 1 ? 1 : bits <= 4 ? 4 : bits == 8 ? 8 : 24;
    if (!image.Create(h.width, h.height, depth))
        return false;
    if (h.dpi > 0)
        image.SetDpiX(h.dpi);
    if (depth <= 8 && !SetPalette(file, h, image))
        return false;
    if (h.planes == 4 && h.bitsPerPlane == 8)
        image.CreateAlpha();

    // Holds all planes of one scan line, padding included, because the file stores them one after
    // another before the next line begins.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(h.bytesPerLine) * h.planes);
    LineReader reader(file, h.runLength);
    for (int top = 0; top < h.height; ++top) {
        if (!reader.Read(line.data(), line.size()))
            return false;
        if (depth == 24)
            CombineColourPlanes(line.data(), h, image.TopDownRow(top),
                                image.HasAlpha() ? image.TopDownAlphaRow(top) : nullptr);
        else
            CombineIndexPlanes(line.data(), h, image.TopDownRow(top));
    }
    return true;
}
