#include "core/codecs/byte_reader.h"
#include "core/codecs/decoders.h"
#include "core/codecs/image_format.h"
#include "core/image.h"

namespace {

struct WbmpHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t dataOffset = 0;
};

// WAP's multi-byte integers: seven bits a byte, most significant first, the top bit set on
// every byte but the last. Four bytes are plenty for any picture.
bool ReadMultiByte(const ByteReader& file, std::size_t& at, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (!file.Has(at, 1))
            return false;
        const std::uint8_t b = file.U8(at++);
        value = value << 7 | (b & 0x7F);
        if ((b & 0x80) == 0)
            return true;
    }
    return false;
}

// Type 0 (the only one defined): type 0, a fixed header byte 0, width, height, then the rows.
// The magic is two zero bytes, so the sizes must also account for the whole file.
bool ReadHeader(const ByteReader& file, WbmpHeader& h) {
    std::size_t at = 0;
    std::uint32_t type = 0;
    if (!ReadMultiByte(file, at, type) || type != 0 || !file.Has(at, 1) || file.U8(at++) != 0 ||
        !ReadMultiByte(file, at, h.width) || !ReadMultiByte(file, at, h.height) || h.width == 0 ||
        h.height == 0)
        return false;
    h.dataOffset = at;
    const std::uint64_t stride = (h.width + 7) / 8;
    return file.Size() - at >= stride * h.height;
}

} // namespace

bool IsWbmpHeader(FileBytes file) {
    WbmpHeader h;
    return ReadHeader(ByteReader(file), h);
}

// Rows top-down, one bit a pixel, most significant first, rows padded to whole bytes;
// 1 is white.
bool DecodeWbmp(FileBytes bytes, CxImage& image) {
    const ByteReader file(bytes);
    WbmpHeader h;
    if (!ReadHeader(file, h) || h.width > INT32_MAX || h.height > INT32_MAX ||
        !image.Create(static_cast<int>(h.width), static_cast<int>(h.height), 1))
        return false;
    const std::size_t stride = (h.width + 7) / 8;
    const int height = image.Height();
    for (int top = 0; top < height; ++top) {
        const std::uint8_t* bits = file.At(h.dataOffset + top * stride);
        std::uint8_t* row = image.TopDownRow(top);
        for (std::uint32_t x = 0; x < h.width; ++x)
            row[x] = (bits[x / 8] >> (7 - x % 8)) & 1;
    }
    return true;
}
