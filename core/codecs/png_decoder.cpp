#include "core/codecs/decoders.h"
#include "core/codecs/resolution.h"
#include "core/image.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace {

struct MemoryReader {
    FileBytes file;
    std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->file.size() - reader->position)
        png_error(png, "truncated");
    std::memcpy(out, reader->file.data() + reader->position, count);
    reader->position += count;
}

[[noreturn]] void FailDecode(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

int ResolutionOf(png_structp png, png_infop info) {
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = 0;
    if (!png_get_pHYs(png, info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER)
        return 96;
    return DotsPerInch(x, ResolutionUnit::Metre);
}

// What the rows look like after libpng's transformations, and where they go.
struct Layout {
    int bitsPerPixel = 24; // the image's depth
    int channels = 3;      // bytes per pixel as libpng hands them out
    bool alpha = false;    // the last of those channels is alpha, kept in the alpha plane
};

// Palette and gray pictures stay palette images (one byte per index, as the container keeps
// them); colour becomes blue-green-red; 16-bit samples are scaled to 8; any transparency ends
// up in the palette's alpha (palette) or in the alpha plane (gray and colour).
Layout ChooseTransformations(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS);
    Layout layout;
    png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(png);
        layout.bitsPerPixel = depth == 1 ? 1 : depth <= 4 ? 4 : 8;
        layout.channels = 1;
        return layout;
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8 && !hasTrns) {
        png_set_packing(png);
        layout.bitsPerPixel = depth == 1 ? 1 : 4;
        layout.channels = 1;
        return layout;
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (hasTrns)
            png_set_tRNS_to_alpha(png);
        layout.bitsPerPixel = 8;
        layout.alpha = hasTrns || colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
        layout.channels = layout.alpha ? 2 : 1;
        return layout;
    }
    png_set_bgr(png);
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    layout.alpha = hasTrns || colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    layout.channels = layout.alpha ? 4 : 3;
    return layout;
}

// Gray samples of fewer than 8 bits are kept as indices into a ramp of their own levels.
void SetGrayLevels(int depth, CxImage& image) {
    const int levels = 1 << depth;
    for (int i = 0; i < levels; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / (levels - 1));
        image.SetPaletteColor(i, {level, level, level, 255});
    }
}

void CopyPalette(png_structp png, png_infop info, CxImage& image) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < count && i < image.PaletteSize(); ++i) {
        const std::uint8_t alpha = i < alphaCount ? alphas[i] : 255;
        image.SetPaletteColor(i, {colours[i].red, colours[i].green, colours[i].blue, alpha});
    }
}

// Splits interleaved colour-and-alpha samples into the image's row and its alpha row.
void SplitAlphaRow(const std::uint8_t* source, int channels, int width, std::uint8_t* row,
                   std::uint8_t* alphaRow) {
    const int colourBytes = channels - 1;
    for (int x = 0; x < width; ++x, source += channels) {
        std::memcpy(row + static_cast<std::int64_t>(x) * colourBytes, source, colourBytes);
        alphaRow[x] = source[colourBytes];
    }
}

bool DecodeInto(png_structp png, png_infop info, CxImage& image,
                std::vector<std::uint8_t>& staging) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Read before the transformations, which png_read_update_info writes back into `info`.
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const Layout layout = ChooseTransformations(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (!IsAllocatableImageSize(width, height, layout.bitsPerPixel) ||
        png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * layout.channels)
        return false;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), layout.bitsPerPixel))
        return false;
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        CopyPalette(png, info, image);
    else if (colourType == PNG_COLOR_TYPE_GRAY && layout.bitsPerPixel < 8)
        SetGrayLevels(depth, image);
    image.SetDpiX(ResolutionOf(png, info));

    const int rows = static_cast<int>(height);
    if (!layout.alpha) {
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < rows; ++y)
                png_read_row(png, image.RowPointer(rows - 1 - y), nullptr);
    } else {
        // Interlaced passes revisit rows, so the interleaved samples must stay whole until
        // the last pass; a plain file needs only one row of them.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * layout.channels;
        staging.resize(rowBytes * (passes > 1 ? height : 1));
        image.CreateAlpha();
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < rows; ++y) {
                std::uint8_t* source = staging.data() + (passes > 1 ? y * rowBytes : 0);
                png_read_row(png, source, nullptr);
                if (pass == passes - 1)
                    SplitAlphaRow(source, layout.channels, image.Width(),
                                  image.RowPointer(rows - 1 - y),
                                  image.AlphaRowPointer(rows - 1 - y));
            }
        }
    }
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(FileBytes file, CxImage& image) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailDecode, IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{file};
    png_set_read_fn(png, &reader, ReadFromMemory);
    // Our own size check runs before any allocation; libpng's default limit would refuse
    // pictures wider than a million pixels.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    std::vector<std::uint8_t> staging;
    const bool ok = DecodeInto(png, info, image, staging);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}
