/*
 * Writes a CxImage as a single-page TIFF into a byte vector. EncodeTiff opens libtiff on the
 * vector through the callbacks, SetTags describes the layout, and FillLine then builds one scan
 * line after another in that layout for libtiff to compress. SetTags and FillLine must agree on
 * sample count, bit depth and colour order. Tags come before the line buffer, whose size libtiff
 * derives from them, and the directory is written after the last line.
 */
#include "core/codecs/encoders.h"
#include "core/image.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

namespace {

// libtiff writes into a growing buffer through these.
struct MemoryFile {
    // Refers to the caller's vector, which must outlive the libtiff handle.
    std::vector<std::uint8_t>& bytes;
    toff_t position = 0;
};

tsize_t ReadProc(thandle_t handle, tdata_t out, tsize_t count) {
    auto* f = static_cast<MemoryFile*>(handle);
    if (count <= 0 || f->position >= f->bytes.size())
        return 0;
    const auto taken = std::min<toff_t>(static_cast<toff_t>(count), f->bytes.size() - f->position);
    std::memcpy(out, f->bytes.data() + f->position, taken);
    f->position += taken;
    return static_cast<tsize_t>(taken);
}
// Writes at the current position, growing the buffer only when the end lies beyond it. At position
// 4 of a 100-byte buffer, 4 bytes overwrite in place; at position 100 they extend it to 104. After
// a seek past the end, resize fills the gap with zeros.
tsize_t WriteProc(thandle_t handle, tdata_t data, tsize_t count) {
    auto* f = static_cast<MemoryFile*>(handle);
    if (count <= 0)
        return 0;
    const toff_t end = f->position + static_cast<toff_t>(count);
    try {
        if (end > f->bytes.size())
            f->bytes.resize(end);
    } catch (const std::bad_alloc&) {
        return 0; // libtiff reports the failed write; nothing may be thrown through it
    }
    std::memcpy(f->bytes.data() + f->position, data, static_cast<std::size_t>(count));
    f->position = end;
    return count;
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? f->bytes.size() : 0;
    f->position = base + offset;
    return f->position;
}
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes.size();
}
// Returning 0 declines mapping, because growing the vector can move its bytes and leave a mapped
// pointer dangling. Reads go through ReadProc instead.
int NoMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void NoUnmap(thandle_t, tdata_t, toff_t) {}
int Silence(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Gives an empty pointer on failure. The handle keeps the address of `file`, while the options are
// copied and can be freed at once.
TiffFile OpenInMemory(MemoryFile& file) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, Silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Silence, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", "w", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                   SizeProc, NoMap, NoUnmap, options);
    TIFFOpenOptionsFree(options);
    return TiffFile(tiff);
}

void SetColourMap(TIFF* tiff, const CxImage& image) {
    // libtiff reads 1 << bits values from each array, so they have full length even when the
    // palette is shorter. The remaining entries stay black.
    const int entries = 1 << image.BitsPerPixel();
    std::vector<std::uint16_t> red(entries), green(entries), blue(entries);
    for (int i = 0; i < entries && i < image.PaletteSize(); ++i) {
        const Rgba c = image.PaletteColor(i);
        // 257 maps 0..255 exactly onto 0..65535: 255 gives 65535 and 128 gives 32896. Any nonzero
        // component comes out above 255, so the decoder does not mistake the map for an 8-bit one.
        red[i] = static_cast<std::uint16_t>(c.red * 257);
        green[i] = static_cast<std::uint16_t>(c.green * 257);
        blue[i] = static_cast<std::uint16_t>(c.blue * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// The layout and compression tags. Palette pictures keep their depth; JPEG cannot hold their
// indices, so they take LZW then.
void SetTags(TIFF* tiff, const CxImage& image, TiffCompression compression, int jpegQuality) {
    const bool palette = image.IsPalette();
    // Palette pictures are written with one sample per pixel, without their alpha plane.
    const bool alpha = image.HasAlpha() && !palette;
    // Changes the local copy, so the switch and the `jpeg` test below both see LZW.
    if (palette && compression == TiffCompression::Jpeg)
        compression = TiffCompression::Lzw;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.Width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.Height()));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, palette ? image.BitsPerPixel() : 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, palette ? 1 : alpha ? 4 : 3);
    if (alpha) {
        const std::uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    // Without a positive resolution the tags are left out. The horizontal value serves both
    // directions.
    if (image.DpiX() > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(image.DpiX()));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(image.DpiX()));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // The compression is set before the predictor and JPEG tags, since libtiff knows those only
    // once their codec is chosen.
    switch (compression) {
    case TiffCompression::None:
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        break;
    case TiffCompression::Auto:
    case TiffCompression::Lzw:
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // The horizontal predictor helps colour samples; on palette indices it only hurts.
        if (compression == TiffCompression::Auto && !palette)
            TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        break;
    case TiffCompression::Jpeg:
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        break;
    }
    const bool jpeg = compression == TiffCompression::Jpeg;
    // JPEG stores colour as YCbCr unless an alpha sample comes along.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 palette          ? PHOTOMETRIC_PALETTE
                 : jpeg && !alpha ? PHOTOMETRIC_YCBCR
                                  : PHOTOMETRIC_RGB);
    if (jpeg) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, LibjpegQuality(jpegQuality));
        // Lets the encoder take RGB lines and convert them itself. It also makes TIFFScanlineSize
        // report full RGB rows and not subsampled ones.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    // Comes after the bit depth, from which libtiff takes the length of the map.
    if (palette)
        SetColourMap(tiff, image);
    // Strips of whole 16-row blocks suit JPEG's subsampled blocks and everyone else.
    const std::uint32_t rows = std::max<std::uint32_t>(16, TIFFDefaultStripSize(tiff, 0) / 16 * 16);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
}

// Scan line `top`, counted from the top, as the tags above describe it.
void FillLine(const CxImage& image, int top, std::vector<std::uint8_t>& line) {
    const std::uint8_t* pixels = image.TopDownRow(top);
    const int width = image.Width();
    if (image.IsPalette()) {
        const int bits = image.BitsPerPixel();
        const int perByte = 8 / bits;
        // The indices are ORed in below and the buffer is reused, so the bits of the previous line
        // must go first.
        std::fill(line.begin(), line.end(), 0);
        // The first pixel takes the highest bits. At 4 bits, pixel 5 goes to byte 2 with shift 8 -
        // 4 * 2 = 0; at 1 bit, pixel 10 goes to byte 1 with shift 5. Indices must fit their depth,
        // as they are not masked.
        for (int x = 0; x < width; ++x)
            line[x / perByte] |=
                static_cast<std::uint8_t>(pixels[x] << (8 - bits * (x % perByte + 1)));
        return;
    }
    const bool alpha = image.HasAlpha();
    const std::uint8_t* a = alpha ? image.TopDownAlphaRow(top) : nullptr;
    const int samples = alpha ? 4 : 3;
    // The image holds blue first, TIFF wants red first. Alpha comes from its own plane and is
    // interleaved as the fourth sample, with the colours not multiplied by it.
    for (int x = 0; x < width; ++x) {
        std::uint8_t* out = line.data() + static_cast<std::size_t>(samples) * x;
        out[0] = pixels[3 * x + 2];
        out[1] = pixels[3 * x + 1];
        out[2] = pixels[3 * x];
        if (alpha)
            out[3] = a[x];
    }
}

} // namespace

// An image without pixels leaves `file` untouched. Later failures have already replaced its
// contents, possibly with part of a picture.
bool EncodeTiff(const CxImage& image, std::vector<std::uint8_t>& file, TiffCompression compression,
                int jpegQualityNumber) {
    if (!image.HasPixels())
        return false;
    file.clear();
    MemoryFile memory{file};
    {
        // The inner block closes the handle before the final check, so whatever libtiff writes on
        // closing is in `file` by then.
        TiffFile tiff = OpenInMemory(memory);
        if (!tiff)
            return false;
        SetTags(tiff.get(), image, compression, jpegQualityNumber);
        std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff.get())));
        // Lines go in order from the top, as compressed strips cannot be written at random.
        for (int y = 0; y < image.Height(); ++y) {
            FillLine(image, y, line);
            if (TIFFWriteScanline(tiff.get(), line.data(), static_cast<std::uint32_t>(y), 0) < 0)
                return false;
        }
        // Flushes the last strip and writes the tags, without which the file could not be read.
        if (!TIFFWriteDirectory(tiff.get()))
            return false;
    }
    return !file.empty();
}
