/*
 * Decodes a BMP held in memory into a CxImage. DecodeBmp reads the header into a BmpHeader,
 * rejects layouts it can't handle, creates the image, sets the palette and resolution, then hands
 * the pixels to the run-length or the uncompressed path. The order matters: the palette and pixel
 * steps write into an image that must already exist, and they rely on header values already
 * checked. Sizes stay 64-bit until the range checks have passed.
 */
#include "core/codecs/byte_reader.h"
#include "core/codecs/decoders.h"
#include "core/codecs/resolution.h"
#include "core/image.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
    kAlphaBitfields = 6
};

// Header fields brought to one form whatever header version the file has. A field that a shorter
// header lacks keeps its default here, so later code need not know the version.
struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // positive; see topDown
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    std::int32_t pixelsPerMetre = 0;
    std::uint32_t masks[4] = {}; // red, green, blue, alpha
    std::size_t paletteOffset = 0;
    int paletteEntryBytes = 4;
    std::size_t dataOffset = 0;
};

// Fills h from any of the header versions, told apart only by their stated size. Each field is
// read only if that size covers it, so the one range check on infoSize serves for all of them.
bool ReadHeader(const ByteReader& file, BmpHeader& h) {
    // The extra 4 bytes are the info header's own size field, read below before its length is
    // known.
    if (!file.Has(0, kFileHeaderSize + 4))
        return false;
    h.dataOffset = file.U32(10);
    const std::uint32_t infoSize = file.U32(kFileHeaderSize);
    const std::size_t info = kFileHeaderSize;
    if (infoSize < 12 || !file.Has(info, infoSize))
        return false;
    if (infoSize == 12) { // OS/2 1.x core header: 16-bit sizes, 3-byte palette entries
        h.width = file.U16(info + 4);
        h.height = file.U16(info + 6);
        h.bitsPerPixel = file.U16(info + 10);
        h.paletteEntryBytes = 3;
        h.paletteOffset = info + infoSize;
        return true;
    }
    if (infoSize < 16)
        return false;
    h.width = file.I32(info + 4);
    const std::int32_t height = file.I32(info + 8);
    h.topDown = height < 0;
    // Widened before negating, because the most negative height, -2147483648, has no positive
    // 32-bit counterpart. It becomes 2147483648 here and DecodeBmp then refuses it as above
    // INT32_MAX.
    h.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
    h.bitsPerPixel = file.U16(info + 14);
    if (infoSize >= 20)
        h.compression = file.U32(info + 16);
    if (infoSize >= 28)
        h.pixelsPerMetre = file.I32(info + 24);
    if (infoSize >= 36)
        h.coloursUsed = file.U32(info + 32);
    h.paletteOffset = info + infoSize;
    // These two sizes mark OS/2 headers, where compression values from 3 up mean other codings
    // than the masks handled below.
    const bool os2 = infoSize == 16 || infoSize == 64;
    if (os2 && h.compression > kRle4)
        return false; // OS/2's Huffman and RLE24 codings
    if (!os2 && (h.compression == kBitfields || h.compression == kAlphaBitfields)) {
        // Masks sit inside version 2+ headers, or just after a plain 40-byte one.
        const int count = h.compression == kAlphaBitfields ? 4 : 3;
        const std::size_t at = info + 40;
        // From 52 bytes on the header holds the three colour masks itself, and from 56 the alpha
        // mask too. The palette offset then stays right behind the header; in the other branch it
        // has to move past the masks.
        if (infoSize >= 52) {
            for (int i = 0; i < 3; ++i)
                h.masks[i] = file.U32(at + 4 * i);
            if (infoSize >= 56)
                h.masks[3] = file.U32(at + 12);
        } else {
            if (!file.Has(at, 4 * count))
                return false;
            for (int i = 0; i < count; ++i)
                h.masks[i] = file.U32(at + 4 * i);
            h.paletteOffset = at + 4 * count;
        }
    }
    return true;
}

// Fills every palette entry of the image, so an index beyond the file's stated colours still finds
// a defined one, opaque black. A palette cut short by the end of the file fails the decode.
bool SetPalette(const ByteReader& file, const BmpHeader& h, CxImage& image) {
    const int entries = image.PaletteSize();
    // Zero stands for a full palette. A stated count above what the depth allows is cut down: 300
    // colours at 8 bits give 256.
    const std::uint32_t stated = h.coloursUsed == 0 ? entries : h.coloursUsed;
    const int count = static_cast<int>(std::min<std::uint32_t>(stated, entries));
    if (!file.Has(h.paletteOffset, static_cast<std::size_t>(count) * h.paletteEntryBytes))
        return false;
    for (int i = 0; i < entries; ++i) {
        Rgba colour{0, 0, 0, 255};
        if (i < count) {
            const std::uint8_t* p = file.At(h.paletteOffset + i * h.paletteEntryBytes);
            // Entries are stored blue, green, red; a fourth byte, where there is one, is skipped.
            colour = {p[2], p[1], p[0], 255};
        }
        image.SetPaletteColor(i, colour);
    }
    return true;
}

// Image row (bottom-up) of the n-th row as stored in the file.
int ImageRow(const BmpHeader& h, std::int64_t stored) {
    // With 10 rows stored top-down, stored row 0 is image row 9; bottom-up rows keep their number.
    return static_cast<int>(h.topDown ? h.height - 1 - stored : stored);
}

// Spreads packed indices to one byte each, the leftmost pixel being in the highest bits. The depth
// must be 1, 4 or 8, so that no index straddles two bytes. At 4 bits, x = 3 starts at bit 12: byte
// 1, shift 0, the low half.
void UnpackIndices(const std::uint8_t* source, int bitsPerPixel, int width, std::uint8_t* target) {
    if (bitsPerPixel == 8) {
        std::memcpy(target, source, width);
        return;
    }
    const unsigned mask = (1u << bitsPerPixel) - 1;
    for (int x = 0; x < width; ++x) {
        const int bit = x * bitsPerPixel;
        target[x] =
            static_cast<std::uint8_t>((source[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & mask);
    }
}

// One channel described by a bit mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        // A zero mask would give a shift of 32, which is undefined for a 32-bit value. Leaving
        // maximum at 0 makes Extract return 0 and avoids dividing by zero.
        if (m != 0) {
            shift = std::countr_zero(m);
            maximum = m >> shift;
        }
    }
    std::uint8_t Extract(std::uint32_t pixel) const {
        if (maximum == 0)
            return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        // Rounds to nearest, in 64 bits because a wide mask times 255 overflows 32. For mask
        // 0x7C00 the maximum is 31, so a value of 16 gives (4080 + 15) / 31 = 132.
        return static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) * 255 + maximum / 2) /
                                         maximum);
    }
};

bool DecodeUncompressed(const ByteReader& file, const BmpHeader& h, CxImage& image) {
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, which round up to
    // 96, or 12 bytes.
    const std::int64_t stride = (h.width * h.bitsPerPixel + 31) / 32 * 4;
    // This covers all the rows at once, so the loop below reads without further checks.
    if (!file.Has(h.dataOffset, static_cast<std::size_t>(stride * h.height)))
        return false;
    const int width = image.Width();
    const bool masked = h.bitsPerPixel == 16 || h.bitsPerPixel == 32;
    std::uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    // Without bitfields the layout is fixed: 5 bits per channel at depth 16, 8 at depth 32. The
    // alpha mask is 0, so the spare bits are ignored and no alpha plane is made.
    if (h.compression == kRgb && h.bitsPerPixel == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
    } else if (h.compression == kRgb && h.bitsPerPixel == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0;
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    if (masked && masks[3] != 0)
        image.CreateAlpha();

    for (std::int64_t stored = 0; stored < h.height; ++stored) {
        const std::uint8_t* source = file.At(h.dataOffset + stored * stride);
        const int row = ImageRow(h, stored);
        std::uint8_t* target = image.RowPointer(row);
        if (h.bitsPerPixel <= 8) {
            UnpackIndices(source, h.bitsPerPixel, width, target);
        } else if (h.bitsPerPixel == 24) {
            std::memcpy(target, source, static_cast<std::size_t>(width) * 3);
        } else {
            std::uint8_t* alphaRow = masks[3] != 0 ? image.AlphaRowPointer(row) : nullptr;
            const int bytes = h.bitsPerPixel / 8;
            for (int x = 0; x < width; ++x, source += bytes, target += 3) {
                // The top byte is cast before its shift, since as an int it could run into the
                // sign bit.
                const std::uint32_t pixel = bytes == 2
                                                ? (source[0] | source[1] << 8)
                                                : (source[0] | source[1] << 8 | source[2] << 16 |
                                                   static_cast<std::uint32_t>(source[3]) << 24);
                target[0] = blue.Extract(pixel);
                target[1] = green.Extract(pixel);
                target[2] = red.Extract(pixel);
                if (alphaRow)
                    alphaRow[x] = alpha.Extract(pixel);
            }
        }
    }
    return true;
}

// RLE8 and RLE4: runs and literal stretches of indices, with end-of-line, end-of-picture and
// delta escapes. Pixels the stream never reaches keep index 0. Stored bottom-up only.
bool DecodeRunLength(const ByteReader& file, const BmpHeader& h, CxImage& image) {
    const bool four = h.compression == kRle4;
    const std::int64_t width = h.width;
    const std::int64_t height = h.height;
    std::int64_t x = 0;
    std::int64_t y = 0; // bottom-up, as stored
    std::size_t at = h.dataOffset;
    // Drops pixels outside the picture but still advances x, so an overlong run is clipped at the
    // right edge and does not wrap into the next row.
    auto put = [&](std::uint8_t index) {
        if (x < width && y < height)
            image.RowPointer(static_cast<int>(y))[x] = index;
        ++x;
    };
    while (file.Has(at, 2)) {
        const int first = file.U8(at);
        const int second = file.U8(at + 1);
        at += 2;
        if (first > 0) { // a run
            // In RLE4 the two halves of the byte alternate, high first: a run of 5 with 0x12 gives
            // 1, 2, 1, 2, 1.
            for (int i = 0; i < first; ++i)
                put(four ? static_cast<std::uint8_t>(i % 2 ? second & 15 : second >> 4)
                         : static_cast<std::uint8_t>(second));
            continue;
        }
        if (second == 0) { // end of line
            x = 0;
            ++y;
        } else if (second == 1) { // end of picture
            return true;
        } else if (second == 2) { // delta
            if (!file.Has(at, 2))
                return false;
            // A delta moves the position relative to where it stands and paints nothing.
            x += file.U8(at);
            y += file.U8(at + 1);
            at += 2;
        } else { // literal stretch, padded to a 16-bit boundary
            // Five RLE4 indices take 3 bytes, and the padding makes the stream advance by 4.
            const std::size_t bytes = four ? (second + 1) / 2 : second;
            if (!file.Has(at, bytes))
                return false;
            for (int i = 0; i < second; ++i) {
                const std::uint8_t b = file.U8(at + (four ? i / 2 : i));
                put(four ? static_cast<std::uint8_t>(i % 2 ? b & 15 : b >> 4) : b);
            }
            at += bytes + (bytes & 1);
        }
        // y may equal height, as the last row can have its own end-of-line before the
        // end-of-picture mark. Only escapes change y, so runs can skip this check.
        if (y > height)
            return false;
    }
    return false; // the stream ended without its end-of-picture mark
}

// Lists the pairs of compression and depth the decoders can take. Top-down run-length data is
// refused because DecodeRunLength uses its line counter directly as the image row.
bool IsSupported(const BmpHeader& h) {
    switch (h.compression) {
    case kRgb:
        return h.bitsPerPixel == 1 || h.bitsPerPixel == 4 || h.bitsPerPixel == 8 ||
               h.bitsPerPixel == 16 || h.bitsPerPixel == 24 || h.bitsPerPixel == 32;
    case kRle8:
        return h.bitsPerPixel == 8 && !h.topDown;
    case kRle4:
        return h.bitsPerPixel == 4 && !h.topDown;
    case kBitfields:
    case kAlphaBitfields:
        return h.bitsPerPixel == 16 || h.bitsPerPixel == 32;
    default:
        return false;
    }
}

} // namespace

bool DecodeBmp(FileBytes bytes, CxImage& image) {
    const ByteReader file(bytes);
    BmpHeader h;
    // ReadHeader must come first, as the other tests use what it fills in. The height limit makes
    // the cast to int below exact.
    if (!ReadHeader(file, h) || !IsSupported(h) || h.width <= 0 || h.height <= 0 ||
        h.height > INT32_MAX || h.dataOffset >= file.Size())
        return false;
    // Depths 16 and 32 are expanded to 24-bit colour, with alpha going to a separate plane.
    const int depth = h.bitsPerPixel <= 8 ? h.bitsPerPixel : 24;
    if (!image.Create(static_cast<int>(h.width), static_cast<int>(h.height), depth))
        return false;
    if (image.IsPalette() && !SetPalette(file, h, image))
        return false;
    if (h.pixelsPerMetre > 0)
        image.SetDpiX(DotsPerInch(h.pixelsPerMetre, ResolutionUnit::Metre));
    const bool runLength = h.compression == kRle8 || h.compression == kRle4;
    return runLength ? DecodeRunLength(file, h, image) : DecodeUncompressed(file, h, image);
}
