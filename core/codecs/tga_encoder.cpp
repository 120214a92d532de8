#include "core/codecs/bgra_row.h"
#include "core/codecs/encoders.h"
#include "core/image.h"

#include <cstring>

namespace {

void Put16(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

// Colour-mapped (type 1, 8-bit indices, 32-bit entries when some are translucent) or true colour
// (type 2, 24 or 32 bits), rows bottom first as the container keeps them, with the version 2
// footer. A palette picture with an alpha plane is written as 32-bit true colour, since a colour
// map cannot hold per-pixel alpha.
bool EncodeTga(const CxImage& image, std::vector<std::uint8_t>& file) {
    if (!image.HasPixels() || image.Width() > 0xFFFF || image.Height() > 0xFFFF)
        return false;
    const int width = image.Width();
    const int height = image.Height();
    const bool alpha = image.HasAlpha();
    const bool mapped = image.IsPalette() && !alpha;
    const int pixelBytes = mapped ? 1 : alpha ? 4 : 3;
    const int mapLength = mapped ? image.PaletteSize() : 0;
    bool translucentMap = false;
    for (int i = 0; i < mapLength; ++i)
        translucentMap |= image.PaletteColor(i).alpha != 255;
    const int entryBytes = translucentMap ? 4 : 3;
    const std::size_t dataOffset = 18 + static_cast<std::size_t>(entryBytes) * mapLength;
    const std::size_t dataSize = static_cast<std::size_t>(width) * height * pixelBytes;
    file.assign(dataOffset + dataSize, 0);

    file[1] = mapped ? 1 : 0;
    file[2] = mapped ? 1 : 2;
    Put16(&file[5], mapLength);
    file[7] = static_cast<std::uint8_t>(mapped ? 8 * entryBytes : 0);
    Put16(&file[12], width);
    Put16(&file[14], height);
    file[16] = static_cast<std::uint8_t>(8 * pixelBytes);
    file[17] = alpha || translucentMap ? 8 : 0; // alpha bits; origin at the bottom left
    for (int i = 0; i < mapLength; ++i) {
        const Rgba c = image.PaletteColor(i);
        std::uint8_t* entry = &file[18 + static_cast<std::size_t>(entryBytes) * i];
        entry[0] = c.blue;
        entry[1] = c.green;
        entry[2] = c.red;
        if (translucentMap)
            entry[3] = c.alpha;
    }
    std::uint8_t* out = file.data() + dataOffset;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.RowPointer(y);
        if (mapped || !alpha) {
            std::memcpy(out, row, static_cast<std::size_t>(width) * pixelBytes);
            out += static_cast<std::size_t>(width) * pixelBytes;
            continue;
        }
        out = WriteBgraRow(image, y, out);
    }
    const char footer[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
    file.insert(file.end(), footer, footer + sizeof footer); // with the closing NUL
    return true;
}
