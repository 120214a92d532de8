/*
 * Writes an image as PNG into a byte vector supplied by the caller. EncodePng sets up libpng,
 * WriteHeader declares the pixel layout, and FillRow then rebuilds each row in that layout, so
 * both must test alpha first and palette second. Rows go out top first, and the whole set is
 * repeated for each interlace pass. A libpng error jumps back into EncodePng, which frees the
 * structs and returns false.
 */
#include "core/codecs/encoders.h"
#include "core/image.h"

#include <csetjmp>
#include <vector>

#include <png.h>

namespace {

void AppendToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    // Bytes are added as libpng produces them, so after a failure the vector can still hold the
    // start of a file.
    file->insert(file->end(), data, data + count);
}
void NoFlush(png_structp) {}

// libpng does not allow an error handler to return; the jump lands in the setjmp branch of
// EncodePng.
[[noreturn]] void FailEncode(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

// Palette indices, one byte each in the container, packed `bits` to a byte, first pixel in
// the highest bits.
void PackIndices(const std::uint8_t* indices, int width, int bits, std::uint8_t* out) {
    const int perByte = 8 / bits;
    // The loop below only sets bits, and the caller reuses the buffer for every row, so the old
    // bits must go first. At 1 bit and width 10, (10 + 7) / 8 gives 2 bytes.
    for (int x = 0; x < (width + perByte - 1) / perByte; ++x)
        out[x] = 0;
    // At 4 bits, pixel 0 is shifted by 8 - 4 * 1 = 4 and pixel 1 by 8 - 4 * 2 = 0, so both share
    // byte 0.
    for (int x = 0; x < width; ++x)
        out[x / perByte] |= static_cast<std::uint8_t>(indices[x] << (8 - bits * (x % perByte + 1)));
}

// Row `top` of the picture, counted from the top, in the layout chosen below.
void FillRow(const CxImage& image, int top, bool withAlpha, std::vector<std::uint8_t>& out) {
    const std::uint8_t* pixels = image.TopDownRow(top);
    const int width = image.Width();
    if (withAlpha) {
        const std::uint8_t* alpha = image.TopDownAlphaRow(top);
        for (int x = 0; x < width; ++x) {
            // Palette images with an alpha plane come here too, hence the lookup by position
            // instead of reading the row directly. The alpha written is the plane's, not the one
            // in the colour.
            const Rgba c = image.ColourAt({x, top});
            std::uint8_t* p = out.data() + 4 * static_cast<std::size_t>(x);
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = alpha[x];
        }
    } else if (image.IsPalette()) {
        PackIndices(pixels, width, image.BitsPerPixel(), out.data());
    } else {
        // The container keeps blue first and PNG wants red first, so the outer bytes trade places.
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels + 3 * static_cast<std::size_t>(x);
            std::uint8_t* q = out.data() + 3 * static_cast<std::size_t>(x);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    }
}

void WriteHeader(png_structp png, png_infop info, const CxImage& image, bool withAlpha,
                 int interlace) {
    const auto width = static_cast<png_uint_32>(image.Width());
    const auto height = static_cast<png_uint_32>(image.Height());
    if (withAlpha) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, interlace,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    } else if (image.IsPalette()) {
        png_set_IHDR(png, info, width, height, image.BitsPerPixel(), PNG_COLOR_TYPE_PALETTE,
                     interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> colours(image.PaletteSize());
        std::vector<png_byte> alphas(image.PaletteSize());
        bool translucent = false;
        for (int i = 0; i < image.PaletteSize(); ++i) {
            const Rgba c = image.PaletteColor(i);
            colours[i] = {c.red, c.green, c.blue};
            alphas[i] = c.alpha;
            translucent |= c.alpha != 255;
        }
        png_set_PLTE(png, info, colours.data(), image.PaletteSize());
        // An all-opaque palette needs no tRNS chunk, as PNG takes missing entries for opaque.
        if (translucent)
            png_set_tRNS(png, info, alphas.data(), image.PaletteSize(), nullptr);
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, interlace,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    if (image.DpiX() > 0) {
        // PNG counts pixels per metre: 72 / 0.0254 + 0.5 is 2835.1, stored as 2835. The horizontal
        // value serves both axes.
        const auto perMetre = static_cast<png_uint_32>(image.DpiX() / 0.0254 + 0.5);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    // The colour profile goes in here rather than through Exiv2, which would write the chunk
    // without the name PNG requires. libpng leaves out a profile it finds unfit.
    if (const PictureMetadata* metadata = image.Metadata(); metadata && !metadata->icc.empty())
        png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, metadata->icc.data(),
                     static_cast<png_uint_32>(metadata->icc.size()));
}

} // namespace

bool EncodePng(const CxImage& image, std::vector<std::uint8_t>& file, bool interlace) {
    // This return comes before the clear, so the caller's vector keeps its contents.
    if (!image.HasPixels())
        return false;
    file.clear();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailEncode, IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool withAlpha = image.HasAlpha();
    // Four bytes a pixel is the widest layout FillRow writes. The buffer is built before setjmp so
    // that it is still destroyed normally when an error jumps back.
    std::vector<std::uint8_t> row(4 * static_cast<std::size_t>(image.Width()));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, AppendToMemory, NoFlush);
    // Makes libpng report benign errors as warnings, which IgnoreWarning drops, so they do not end
    // the save.
    png_set_benign_errors(png, 1);
    WriteHeader(png, info, image, withAlpha, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);
    png_write_info(png, info);
    // With Adam7 libpng takes every row once per pass and picks the pixels of the pass.
    const int passes = interlace ? png_set_interlace_handling(png) : 1;
    // Filling the rows again for each pass means that one row of buffer is enough even for an
    // interlaced file.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < image.Height(); ++y) {
            FillRow(image, y, withAlpha, row);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
