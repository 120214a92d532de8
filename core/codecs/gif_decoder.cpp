/*
 * Decodes the first frame of a GIF held in memory into a palette image through giflib, ignoring
 * later frames. DecodeGif opens giflib on a MemoryReader, whose callback hands out the file's
 * bytes in order. ReadFirstFrame then skips to the first image descriptor, noting the transparent
 * index on the way, creates and fills the canvas, and copies the frame's rows into it. giflib
 * reads forward only, so records, sub-blocks and rows must be consumed in file order. A failure
 * while rows are read returns false with the image already created and partly filled.
 */
#include "core/codecs/decoders.h"
#include "core/image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace {

// giflib keeps a pointer to this as its user data, so it must outlive the GIF handle. The position
// never passes the file's size, which keeps the subtraction in ReadFromMemory from wrapping.
struct MemoryReader {
    FileBytes file;
    std::size_t position = 0;
};

// Near the end of the file this returns fewer bytes than asked, which giflib takes as a read
// error. A negative count is treated as 0.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t available = reader->file.size() - reader->position;
    const std::size_t taken = std::min(available, static_cast<std::size_t>(std::max(count, 0)));
    std::memcpy(out, reader->file.data() + reader->position, taken);
    reader->position += taken;
    return static_cast<int>(taken);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The transparent index of the graphic control extensions before the first frame, or -1.
bool SkipToFirstFrame(GifFileType* gif, int& transparentIndex) {
    // Stays in place when no control extension precedes the frame; if several do, the last one
    // wins.
    transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return false;
        if (record == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) != GIF_ERROR;
        if (record == TERMINATE_RECORD_TYPE)
            return false;
        if (record != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return false;
        // A sub-block starts with its length, so block[0] is the size and the data begins at block
        // + 1. The chain must be read to its null end, even for extensions of no interest, before
        // the next record can be read.
        while (block != nullptr) {
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparentIndex = control.TransparentColor;
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return false;
        }
    }
}

// Rounds up to a depth of 1, 4 or 8: 2 bits become 4, and 5 bits become 8.
int DepthForColours(int bitsPerPixel) {
    return bitsPerPixel <= 1 ? 1 : bitsPerPixel <= 4 ? 4 : 8;
}

// Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2, then
// every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
    // Entry i is the frame row that the i-th stored line belongs to. An interlaced height of 10
    // gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::vector<int> order;
    order.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            order.push_back(y);
    return order;
}

bool ReadFirstFrame(GifFileType* gif, CxImage& image) {
    int transparentIndex = NO_TRANSPARENT_COLOR;
    if (!SkipToFirstFrame(gif, transparentIndex))
        return false;
    const GifImageDesc& frame = gif->Image;
    // The frame's own colour table takes precedence over the global one; with neither, the indices
    // have no colours and decoding fails.
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0)
        return false;
    // A frame larger than the logical screen widens the canvas rather than being cut.
    const int width = std::max(gif->SWidth, frame.Left + frame.Width);
    const int height = std::max(gif->SHeight, frame.Top + frame.Height);
    if (!image.Create(width, height, DepthForColours(colours->BitsPerPixel)))
        return false;

    const int paletteSize = image.PaletteSize();
    for (int i = 0; i < colours->ColorCount && i < paletteSize; ++i) {
        const GifColorType c = colours->Colors[i];
        image.SetPaletteColor(i, {c.Red, c.Green, c.Blue, 255});
    }
    // The entry keeps its colour and only loses its opacity.
    if (transparentIndex >= 0 && transparentIndex < paletteSize) {
        Rgba clear = image.PaletteColor(transparentIndex);
        clear.alpha = 0;
        image.SetPaletteColor(transparentIndex, clear);
    }
    // Canvas outside the frame becomes transparent if possible, else the background colour, else
    // index 0 when the background lies past the palette.
    const int fill = transparentIndex >= 0 && transparentIndex < paletteSize ? transparentIndex
                     : gif->SBackGroundColor < paletteSize                   ? gif->SBackGroundColor
                                                                             : 0;
    for (int y = 0; y < height; ++y)
        std::memset(image.RowPointer(y), fill, width);

    std::vector<GifPixelType> line(frame.Width);
    // Lines arrive in stored order, so each goes to the row RowOrder names, shifted by the frame's
    // offset on the canvas.
    for (int top : RowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
            return false;
        std::uint8_t* row = image.TopDownRow(frame.Top + top) + frame.Left;
        for (int x = 0; x < frame.Width; ++x)
            row[x] = line[x] < paletteSize ? line[x] : 0; // indices past the palette are damage
    }
    return true;
}

} // namespace

bool DecodeGif(FileBytes file, CxImage& image) {
    MemoryReader reader{file};
    int error = 0;
    GifFile gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif)
        return false;
    return ReadFirstFrame(gif.get(), image);
}
