/*
 * Turns the first page of a TIFF held in memory into a CxImage. DecodeTiff opens the bytes through
 * the callbacks, reads the layout tags, creates the image and then picks one of three readers:
 * DecodeIndexed for palette and gray indices, DecodeRgb8 for interleaved 8-bit RGB, DecodeRgba for
 * the rest. The first two get their rows from ForEachRowPiece, which sits on ForEachBlock;
 * DecodeRgba uses ForEachBlock directly. The image must be created before a reader runs, since the
 * readers write straight into its rows. A failing block ends the walk and makes the decoder return
 * false.
 */
#include "core/codecs/decoders.h"
#include "core/codecs/resolution.h"
#include "core/image.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

namespace {

// libtiff reads the file straight from memory through these.
struct MemoryFile {
    FileBytes file;
    // Offset of the next byte to read. SeekProc may leave it past the end, which ReadProc treats
    // as end of file.
    toff_t position = 0;
};

tsize_t ReadProc(thandle_t handle, tdata_t out, tsize_t count) {
    auto* f = static_cast<MemoryFile*>(handle);
    // The position is tested before the subtraction below, because toff_t is unsigned and size
    // minus position would wrap. With 100 bytes and position 90, a request for 20 yields 10, and
    // the next one yields 0.
    if (count <= 0 || f->position >= f->file.size())
        return 0;
    const auto taken = std::min<toff_t>(static_cast<toff_t>(count), f->file.size() - f->position);
    std::memcpy(out, f->file.data() + f->position, taken);
    f->position += taken;
    return static_cast<tsize_t>(taken);
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) {
    return 0;
}
// Offsets are unsigned, so a backward seek arrives as a wrapped value and the addition wraps it
// back: position 100 with an offset of -8 gives 92. The result is not limited to the file size.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? f->file.size() : 0;
    f->position = base + offset;
    return f->position;
}
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->file.size();
}
// Hands libtiff the bytes themselves, so it can read without copying. The const_cast only
// satisfies the signature, as the file is opened for reading.
int MapProc(thandle_t handle, tdata_t* base, toff_t* size) {
    auto* f = static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(f->file.data());
    *size = f->file.size();
    return 1;
}
// The mapping is the caller's own memory, so there is nothing to release.
void UnmapProc(thandle_t, tdata_t, toff_t) {}
// Returning 1 marks the message as handled, which keeps libtiff from passing it on to its global
// handler.
int Silence(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff only warns when a tag lies past the end of the file, and then carries on without it
// (a palette picture without its colour map turns gray); such a file is damaged.
int NoteWarning(TIFF*, void* damaged, const char*, const char* format, va_list arguments) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    // The handler gets no error code, so the decision rests on libtiff's wording, searched in the
    // first 511 characters of the message.
    if (std::strstr(message, "IO error") != nullptr)
        *static_cast<bool*>(damaged) = true;
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Returns an empty pointer when libtiff rejects the file. Both `file` and `damaged` are kept by
// address in the handle, so they must outlive the returned TiffFile.
TiffFile OpenFromMemory(MemoryFile& file, bool& damaged) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, Silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, NoteWarning, &damaged);
    TIFF* tiff = TIFFClientOpenExt("memory", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                   SizeProc, MapProc, UnmapProc, options);
    // libtiff copies the settings while opening, so the options can go whether or not the open
    // succeeded.
    TIFFOpenOptionsFree(options);
    return TiffFile(tiff);
}

// Horizontal resolution in dots per inch, or 96 when the file states none.
int ResolutionOf(TIFF* tiff) {
    float resolution = 0;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resolution))
        return 96;
    // A file without the unit tag counts in inches, the default of the format.
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER)
        return DotsPerInch(resolution, ResolutionUnit::Centimetre);
    if (unit == RESUNIT_INCH)
        return DotsPerInch(resolution, ResolutionUnit::Inch);
    return 96; // a bare aspect ratio states no resolution
}

// A block of decoded rows: a strip (full width) or a tile, as the file is organised.
struct Block {
    // The nominal size: a block at the right or bottom edge may reach past the picture, so
    // visitors clip it themselves.
    std::uint32_t left, top, width, height;
};

// Calls visit(block, index) for every strip or tile of the first page.
template <typename Visit>
bool ForEachBlock(TIFF* tiff, std::uint32_t width, std::uint32_t height, Visit visit) {
    if (TIFFIsTiled(tiff)) {
        // Both sizes stay 0 when their tags are missing. They are the loop steps below, so a zero
        // would keep the loops from advancing.
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        if (tileWidth == 0 || tileHeight == 0)
            return false;
        // Tiles go left to right, then down. A picture 100 wide and 50 high with 64 by 64 tiles
        // gives blocks at left 0 and 64, the second with 36 columns inside the picture.
        for (std::uint32_t top = 0; top < height; top += tileHeight)
            for (std::uint32_t left = 0; left < width; left += tileWidth)
                if (!visit(Block{left, top, tileWidth, tileHeight},
                           TIFFComputeTile(tiff, left, top, 0, 0)))
                    return false;
        return true;
    }
    // Without the tag libtiff supplies the largest 32-bit value, meaning one strip for the whole
    // picture. The clamp turns that into `height`, so that `top` cannot wrap, and raises 0 to 1 so
    // that the loop advances. It needs a height of at least 1, which DecodeTiff has checked.
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    for (std::uint32_t top = 0; top < height; top += rowsPerStrip)
        if (!visit(Block{0, top, width, rowsPerStrip}, TIFFComputeStrip(tiff, top, 0)))
            return false;
    return true;
}

// ---- Palette and gray pictures of up to 8 bits: indices kept as they are.

bool SetIndexPalette(TIFF* tiff, std::uint16_t photometric, int bitsPerSample, CxImage& image) {
    // A 2-bit picture is kept at depth 4 but has only 4 entries in the file, so the palette slots
    // above those are not set here.
    const int entries = 1 << bitsPerSample;
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        // The three arrays belong to libtiff and hold one value per possible index.
        if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
            return false;
        // Some writers store 8-bit colour map values; the format asks for 16 bits.
        bool eightBit = true;
        // One component of 256 or more is enough to treat the whole map as 16-bit.
        for (int i = 0; i < entries; ++i)
            eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
        // Scales 0..65535 to 0..255 with rounding: 32896 gives (32896 * 255 + 32767) / 65535 =
        // 128. The largest product still fits in 32 bits.
        auto to8 = [eightBit](std::uint16_t v) {
            return static_cast<std::uint8_t>(eightBit ? v : (v * 255u + 32767u) / 65535u);
        };
        for (int i = 0; i < entries; ++i)
            image.SetPaletteColor(i, {to8(red[i]), to8(green[i]), to8(blue[i]), 255});
        return true;
    }
    for (int i = 0; i < entries; ++i) {
        // Spreads the levels evenly from black to white: 2 bits give 0, 85, 170 and 255.
        // Min-is-white pictures get the reversed ramp, so the indices themselves need no change.
        auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
        if (photometric == PHOTOMETRIC_MINISWHITE)
            level = static_cast<std::uint8_t>(255 - level);
        image.SetPaletteColor(i, {level, level, level, 255});
    }
    return true;
}

// Calls visit(top, left, columns, samples) for each row of every decoded strip or tile, with
// `samples` holding at least the bits of `columns` pixels.
template <typename Visit>
bool ForEachRowPiece(TIFF* tiff, std::uint32_t width, std::uint32_t height, int bitsPerPixel,
                     Visit visit) {
    const bool tiled = TIFFIsTiled(tiff);
    const tmsize_t blockBytes = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
    const tmsize_t rowBytes = tiled ? TIFFTileRowSize(tiff) : TIFFScanlineSize(tiff);
    if (blockBytes <= 0 || rowBytes <= 0)
        return false;
    // One buffer serves all blocks, so after a short read its tail still holds bytes of the block
    // before.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(blockBytes));
    return ForEachBlock(tiff, width, height, [&](Block block, std::uint32_t index) {
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tiff, index, buffer.data(), blockBytes)
                                   : TIFFReadEncodedStrip(tiff, index, buffer.data(), blockBytes);
        const std::uint32_t rows = std::min(block.height, height - block.top);
        const std::uint32_t columns = std::min(block.width, width - block.left);
        // The bytes the visitor will touch: full rows except for the last, which counts only up to
        // its last visible pixel. An 8-bit tile of 16 by 16 with 4 visible columns needs 15 * 16 +
        // 4 = 244. `rows` is at least 1 because block.top lies below `height`.
        const std::uint64_t needed = static_cast<std::uint64_t>(rows - 1) * rowBytes +
                                     (static_cast<std::uint64_t>(columns) * bitsPerPixel + 7) / 8;
        // A negative count is a libtiff error. A block that decodes short fails as well, before
        // leftover bytes could reach the picture.
        if (got < 0 || needed > static_cast<std::uint64_t>(got))
            return false;
        for (std::uint32_t r = 0; r < rows; ++r)
            visit(block.top + r, block.left, columns, buffer.data() + r * rowBytes);
        return true;
    });
}

// Unpacks the packed indices to one byte per pixel, whatever the bit depth.
bool DecodeIndexed(TIFF* tiff, std::uint16_t photometric, int bitsPerSample, CxImage& image) {
    if (!SetIndexPalette(tiff, photometric, bitsPerSample, image))
        return false;
    const int height = image.Height();
    const unsigned mask = (1u << bitsPerSample) - 1;
    return ForEachRowPiece(tiff, image.Width(), height, bitsPerSample,
                           [&](std::uint32_t top, std::uint32_t left, std::uint32_t columns,
                               const std::uint8_t* source) {
                               std::uint8_t* target =
                                   image.TopDownRow(static_cast<int>(top)) + left;
                               for (std::uint32_t c = 0; c < columns; ++c) {
                                   // The leftmost pixel sits in the highest bits. At 2 bits, pixel
                                   // 5 starts at bit 10, so it is in byte 1 with shift 8 - 2 - 2 =
                                   // 4; at 8 bits the shift is 0.
                                   const std::uint32_t bit = c * bitsPerSample;
                                   const unsigned shift = 8 - bitsPerSample - bit % 8;
                                   target[c] =
                                       static_cast<std::uint8_t>((source[bit / 8] >> shift) & mask);
                               }
                           });
}

// 8-bit RGB with or without alpha, interleaved: the common case, copied as stored so that
// unassociated alpha keeps its exact colours.
bool DecodeRgb8(TIFF* tiff, int samplesPerPixel, bool alpha, CxImage& image) {
    // The alpha plane has to exist before TopDownAlphaRow is used below.
    if (alpha)
        image.CreateAlpha();
    const int height = image.Height();
    return ForEachRowPiece(
        tiff, image.Width(), height, 8 * samplesPerPixel,
        [&](std::uint32_t top, std::uint32_t left, std::uint32_t columns,
            const std::uint8_t* source) {
            const int row = static_cast<int>(top);
            std::uint8_t* target = image.TopDownRow(row) + 3 * static_cast<std::size_t>(left);
            std::uint8_t* alphaRow = alpha ? image.TopDownAlphaRow(row) + left : nullptr;
            // The source advances by samplesPerPixel, so a fourth sample that is not alpha is
            // skipped. The image keeps blue first, the file red first, hence the swap.
            for (std::uint32_t c = 0; c < columns; ++c, source += samplesPerPixel, target += 3) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
                if (alphaRow)
                    alphaRow[c] = source[3];
            }
        });
}

// ---- Everything else (RGB, CMYK, YCbCr, 16-bit, planar...) through libtiff's RGBA reader.

bool HasAlphaSample(TIFF* tiff) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    // `kinds` is set only when the tag is present, so the order of these tests matters. Just the
    // first extra sample is considered.
    return TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 &&
           (kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA);
}

// Tells apart the alpha kind whose colours DecodeRgba has to divide back.
bool IsUnassociatedAlpha(TIFF* tiff) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    return TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 &&
           kinds[0] == EXTRASAMPLE_UNASSALPHA;
}

// libtiff's RGBA reader premultiplies unassociated alpha; undo it so that colours are kept.
std::uint8_t Unpremultiply(std::uint32_t value, std::uint32_t alpha) {
    // Fully transparent pixels have lost their colour, and dividing by zero must be avoided.
    if (alpha == 0)
        return 0;
    // Rounded division: value 100 at alpha 128 gives (25500 + 64) / 128 = 199. A value above its
    // alpha would exceed 255 and is capped.
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
}

bool DecodeRgba(TIFF* tiff, CxImage& image) {
    char message[1024];
    // Asks libtiff first whether its RGBA reader supports this layout at all.
    if (!TIFFRGBAImageOK(tiff, message))
        return false;
    const std::uint32_t width = image.Width();
    const std::uint32_t height = image.Height();
    const bool alpha = HasAlphaSample(tiff);
    const bool unassociated = IsUnassociatedAlpha(tiff);
    if (alpha)
        image.CreateAlpha();
    const bool tiled = TIFFIsTiled(tiff);
    std::vector<std::uint32_t> raster;

    return ForEachBlock(tiff, width, height, [&](Block block, std::uint32_t) {
        // Cleared for each block, so pixels the reader leaves out become zero and not remains of
        // the previous block.
        raster.assign(static_cast<std::size_t>(block.width) * block.height, 0);
        const int ok = tiled ? TIFFReadRGBATileExt(tiff, block.left, block.top, raster.data(), 0)
                             : TIFFReadRGBAStripExt(tiff, block.top, raster.data(), 0);
        if (!ok)
            return false;
        const std::uint32_t rows = std::min(block.height, height - block.top);
        const std::uint32_t columns = std::min(block.width, width - block.left);
        // The reader lays rows out bottom-up: a tile over its full height, a strip over the
        // rows it actually holds.
        const std::uint32_t rasterRows = tiled ? block.height : rows;
        // With 4 visible rows in a 16-row tile, the top row is raster row 15; in a last strip of 4
        // rows it is raster row 3.
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* source =
                raster.data() + static_cast<std::size_t>(rasterRows - 1 - r) * block.width;
            const int row = static_cast<int>(block.top + r);
            std::uint8_t* target = image.TopDownRow(row) + 3 * static_cast<std::size_t>(block.left);
            std::uint8_t* alphaRow = alpha ? image.TopDownAlphaRow(row) + block.left : nullptr;
            for (std::uint32_t c = 0; c < columns; ++c, target += 3) {
                const std::uint32_t p = source[c];
                const std::uint32_t a = TIFFGetA(p);
                // At alpha 255 premultiplying changed nothing. Associated alpha keeps its colours
                // as the reader delivers them.
                const bool undo = unassociated && a < 255;
                target[0] = undo ? Unpremultiply(TIFFGetB(p), a) : TIFFGetB(p);
                target[1] = undo ? Unpremultiply(TIFFGetG(p), a) : TIFFGetG(p);
                target[2] = undo ? Unpremultiply(TIFFGetR(p), a) : TIFFGetR(p);
                if (alphaRow)
                    alphaRow[c] = static_cast<std::uint8_t>(a);
            }
        }
        return true;
    });
}

} // namespace

// On failure the image may already be created and partly filled, so the caller must go by the
// return value.
bool DecodeTiff(FileBytes file, CxImage& image) {
    // `memory` and `damaged` are declared before `tiff`, so they are destroyed after it and remain
    // valid while the handle closes.
    MemoryFile memory{file};
    bool damaged = false;
    TiffFile tiff = OpenFromMemory(memory, damaged);
    // Opening also reads the first directory, so damaged tags have been reported by now.
    if (!tiff || damaged)
        return false;
    std::uint32_t width = 0, height = 0;
    std::uint16_t bitsPerSample = 1, samplesPerPixel = 1, photometric = 0;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    // The Defaulted calls fill in the format's standard value for a missing tag, whereas the three
    // tags above are required.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    // Rows are taken as stored whatever the orientation tag says (libtiff's RGBA reader would
    // apply only its flips); LoadFile turns every layout upright the same way.
    TIFFSetField(tiff.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);

    const bool indexed =
        samplesPerPixel == 1 && planar == PLANARCONFIG_CONTIG &&
        (bitsPerSample == 1 || bitsPerSample == 2 || bitsPerSample == 4 || bitsPerSample == 8) &&
        (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK ||
         photometric == PHOTOMETRIC_MINISWHITE);
    // There is no 2-bit image depth here, so 2-bit indices go into a 4-bit picture. What is not
    // indexed becomes 24-bit.
    const int depth = !indexed ? 24 : bitsPerSample == 1 ? 1 : bitsPerSample == 8 ? 8 : 4;
    // CxImage takes its sizes as int, hence the upper bound before the casts.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff ||
        !image.Create(static_cast<int>(width), static_cast<int>(height), depth))
        return false;
    image.SetDpiX(ResolutionOf(tiff.get()));
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    // Old-style JPEG, separate planes and other sample counts are left to libtiff's RGBA reader.
    const bool rgb8 = photometric == PHOTOMETRIC_RGB && bitsPerSample == 8 &&
                      planar == PLANARCONFIG_CONTIG && compression != COMPRESSION_OJPEG &&
                      (samplesPerPixel == 3 || samplesPerPixel == 4);
    if (indexed)
        return DecodeIndexed(tiff.get(), photometric, bitsPerSample, image);
    if (rgb8)
        return DecodeRgb8(tiff.get(), samplesPerPixel,
                          samplesPerPixel == 4 && HasAlphaSample(tiff.get()), image);
    return DecodeRgba(tiff.get(), image);
}
