#include "core/codecs/byte_reader.h"
#include "core/codecs/decoders.h"
#include "core/image.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kBmpFileHeaderSize = 14;

bool IsPngEntry(FileBytes entry) {
    constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return entry.size() >= 33 && std::memcmp(entry.data(), kSignature, 8) == 0;
}

// What an entry holds, read from its own header rather than from the directory, whose
// sizes stop at 256 and whose depth is often 0.
struct EntrySize {
    std::int64_t pixels = 0;
    int bitsPerPixel = 0;
};

bool MeasureEntry(FileBytes entry, EntrySize& size) {
    if (IsPngEntry(entry)) {
        const ByteReader png(entry, true);
        constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4}; // by PNG colour type
        const int colourType = png.U8(25);
        const std::uint32_t width = png.U32(16);
        const std::uint32_t height = png.U32(20);
        constexpr std::uint32_t kPngMaxSide = 0x7FFFFFFF;
        if (width > kPngMaxSide || height > kPngMaxSide)
            return false;
        size.pixels = static_cast<std::int64_t>(width) * height;
        size.bitsPerPixel = png.U8(24) * (colourType <= 6 ? kChannels[colourType] : 0);
        return true;
    }
    const ByteReader bmp(entry);
    if (!bmp.Has(0, 40))
        return false;
    size.pixels = static_cast<std::int64_t>(bmp.I32(4)) * (bmp.I32(8) / 2);
    size.bitsPerPixel = bmp.U16(14);
    return true;
}

// The largest picture, and of equally large ones the deepest.
bool ChooseEntry(const ByteReader& file, FileBytes bytes, FileBytes& chosen) {
    const int count = file.U16(4);
    if (!file.Has(6, count * kDirectoryEntrySize))
        return false;
    EntrySize best;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 6 + i * kDirectoryEntrySize;
        const std::uint32_t length = file.U32(at + 8);
        const std::uint32_t offset = file.U32(at + 12);
        if (offset >= bytes.size())
            continue;
        const FileBytes entry =
            bytes.subspan(offset, std::min<std::size_t>(length, bytes.size() - offset));
        EntrySize size;
        if (!MeasureEntry(entry, size))
            continue;
        if (size.pixels > best.pixels ||
            (size.pixels == best.pixels && size.bitsPerPixel > best.bitsPerPixel)) {
            best = size;
            chosen = entry;
        }
    }
    return best.pixels > 0;
}

// The entry's picture part is a BMP without its file header whose height counts the colour
// rows and the AND mask together; rebuilt as a plain BMP, it goes through the BMP decoder.
std::size_t BuildBmp(const ByteReader& entry, std::vector<std::uint8_t>& bmp) {
    const std::uint32_t infoSize = entry.U32(0);
    const int bitsPerPixel = entry.U16(14);
    const std::uint32_t compression = entry.U32(16);
    const std::uint32_t coloursUsed = entry.U32(32);
    const std::int32_t height = entry.I32(8) / 2;
    if (infoSize < 40 || infoSize > entry.Size() || coloursUsed > 256 || height <= 0)
        return 0;
    std::size_t pixelOffset = infoSize;
    if (bitsPerPixel <= 8)
        pixelOffset += 4 * (coloursUsed != 0 ? coloursUsed : 1u << bitsPerPixel);
    if (compression == 3 && infoSize == 40)
        pixelOffset += 12; // the three bit masks
    bmp.assign(kBmpFileHeaderSize, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto dataOffset = static_cast<std::uint32_t>(kBmpFileHeaderSize + pixelOffset);
    for (int i = 0; i < 4; ++i)
        bmp[10 + i] = static_cast<std::uint8_t>(dataOffset >> (8 * i));
    bmp.insert(bmp.end(), entry.At(0), entry.At(0) + entry.Size());
    for (int i = 0; i < 4; ++i)
        bmp[kBmpFileHeaderSize + 8 + i] = static_cast<std::uint8_t>(height >> (8 * i));
    return pixelOffset;
}

// 32-bit entries carry their own alpha; if every alpha byte is 0 they are older icons that
// rely on the AND mask like the others.
bool ApplyAlphaBytes(const ByteReader& entry, std::size_t pixelOffset, CxImage& image) {
    const int width = image.Width();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    bool any = false;
    for (int y = 0; y < image.Height() && !any; ++y)
        for (int x = 0; x < width && !any; ++x)
            any = entry.U8(pixelOffset + y * stride + 4 * x + 3) != 0;
    if (!any)
        return false;
    image.CreateAlpha();
    for (int y = 0; y < image.Height(); ++y) {
        std::uint8_t* alpha = image.AlphaRowPointer(y);
        for (int x = 0; x < width; ++x)
            alpha[x] = entry.U8(pixelOffset + y * stride + 4 * x + 3);
    }
    return true;
}

// AND mask: one bit a pixel, bottom-up, rows padded to 32 bits; 1 marks a transparent pixel.
bool ApplyAndMask(const ByteReader& entry, std::size_t maskOffset, CxImage& image) {
    const int width = image.Width();
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (!entry.Has(maskOffset, stride * image.Height()))
        return false;
    image.CreateAlpha();
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* bits = entry.At(maskOffset + y * stride);
        std::uint8_t* alpha = image.AlphaRowPointer(y);
        for (int x = 0; x < width; ++x)
            alpha[x] = (bits[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
    return true;
}

bool DecodeBmpEntry(FileBytes bytes, CxImage& image) {
    const ByteReader entry(bytes);
    std::vector<std::uint8_t> bmp;
    const std::size_t pixelOffset = BuildBmp(entry, bmp);
    if (pixelOffset == 0 || !DecodeBmp(bmp, image))
        return false;
    const int bitsPerPixel = entry.U16(14);
    const std::size_t stride =
        (static_cast<std::size_t>(image.Width()) * bitsPerPixel + 31) / 32 * 4;
    const std::size_t maskOffset = pixelOffset + stride * image.Height();
    if (bitsPerPixel == 32 && ApplyAlphaBytes(entry, pixelOffset, image))
        return true;
    return ApplyAndMask(entry, maskOffset, image);
}

} // namespace

bool DecodeIco(FileBytes bytes, CxImage& image) {
    const ByteReader file(bytes);
    FileBytes entry;
    if (!file.Has(0, 6) || !ChooseEntry(file, bytes, entry))
        return false;
    return IsPngEntry(entry) ? DecodePng(entry, image) : DecodeBmpEntry(entry, image);
}
