#include "core/codecs/bgra_row.h"
#include "core/codecs/encoders.h"
#include "core/image.h"

#include <cstring>
#include <limits>

namespace {

void Put16(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    Put16(file, at, value & 0xffff);
    Put16(file, at + 2, value >> 16);
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// With alpha: a version 4 header, whose bit masks give the alpha channel its place.
constexpr std::size_t kV4HeaderSize = 108;
constexpr std::uint32_t kBitfields = 3;

} // namespace

// A BITMAPINFOHEADER file with rows bottom-up, each padded to four bytes; a picture with an
// alpha plane becomes 32 bits per pixel, blue, green, red, alpha, under a version 4 header.
bool EncodeBmp(const CxImage& image, std::vector<std::uint8_t>& file) {
    if (!image.HasPixels())
        return false;
    const bool alpha = image.HasAlpha();
    const int bits = alpha ? 32 : image.BitsPerPixel();
    const bool palette = image.IsPalette() && !alpha;
    const int width = image.Width();
    const int height = image.Height();
    const std::size_t headerSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
    const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * bits + 31) / 32 * 4;
    const std::size_t paletteBytes = palette ? 4 * image.PaletteSize() : 0;
    const std::size_t pixelOffset = kFileHeaderSize + headerSize + paletteBytes;
    const std::int64_t total = static_cast<std::int64_t>(pixelOffset) + rowBytes * height;
    if (total > std::numeric_limits<std::uint32_t>::max())
        return false; // the format's sizes are 32-bit
    file.assign(static_cast<std::size_t>(total), 0);

    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(total));
    Put32(file, 10, static_cast<std::uint32_t>(pixelOffset));
    Put32(file, 14, static_cast<std::uint32_t>(headerSize));
    Put32(file, 18, static_cast<std::uint32_t>(width));
    Put32(file, 22, static_cast<std::uint32_t>(height));
    Put16(file, 26, 1);
    Put16(file, 28, static_cast<std::uint32_t>(bits));
    Put32(file, 34, static_cast<std::uint32_t>(rowBytes * height));
    const auto perMetre =
        image.DpiX() > 0 ? static_cast<std::uint32_t>(image.DpiX() / 0.0254 + 0.5) : 0u;
    Put32(file, 38, perMetre);
    Put32(file, 42, perMetre);
    if (alpha) {
        Put32(file, 30, kBitfields);
        Put32(file, 54, 0x00FF0000); // red, green, blue and alpha masks
        Put32(file, 58, 0x0000FF00);
        Put32(file, 62, 0x000000FF);
        Put32(file, 66, 0xFF000000);
        Put32(file, 70, 0x73524742); // 'sRGB' colour space
    }
    if (palette) {
        Put32(file, 46, static_cast<std::uint32_t>(image.PaletteSize()));
        for (int i = 0; i < image.PaletteSize(); ++i) {
            const Rgba c = image.PaletteColor(i);
            std::uint8_t* entry = file.data() + kFileHeaderSize + kInfoHeaderSize + 4 * i;
            entry[0] = c.blue;
            entry[1] = c.green;
            entry[2] = c.red;
        }
    }

    // The container's row 0 is the bottom line, which a BMP stores first.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = file.data() + pixelOffset + static_cast<std::size_t>(y) * rowBytes;
        const std::uint8_t* in = image.RowPointer(y);
        if (alpha) {
            WriteBgraRow(image, y, out);
            continue;
        }
        if (bits == 24) {
            std::memcpy(out, in, 3 * static_cast<std::size_t>(width));
            continue;
        }
        const int perByte = 8 / bits;
        for (int x = 0; x < width; ++x)
            out[x / perByte] |= static_cast<std::uint8_t>(in[x] << (8 - bits * (x % perByte + 1)));
    }
    return true;
}
