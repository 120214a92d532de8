/*
 * Turns a 24-bit picture into an 8-bit palette one through libimagequant. ReduceToPalette flattens
 * the picture to RGBA, has the library choose the colours, remaps the pixels into a new image and
 * copies the palette over. The library's objects are held in owning pointers, so each early return
 * frees them.
 */
#include "core/codecs/encoders.h"
#include "core/image.h"

#include <memory>
#include <vector>

#include <libimagequant.h>

namespace {

struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T> using Liq = std::unique_ptr<T, LiqDeleter>;

// Top row first, red, green, blue, alpha: what libimagequant reads.
std::vector<std::uint8_t> RgbaPixels(const CxImage& image) {
    std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(image.Width()) * image.Height());
    std::uint8_t* out = rgba.data();
    // Image rows run bottom-up, so counting y down yields the top row first.
    for (int y = image.Height() - 1; y >= 0; --y) {
        const std::uint8_t* row = image.RowPointer(y);
        const std::uint8_t* alpha = image.HasAlpha() ? image.AlphaRowPointer(y) : nullptr;
        for (int x = 0; x < image.Width(); ++x, out += 4) {
            out[0] = row[3 * x + 2];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x];
            out[3] = alpha ? alpha[x] : 255;
        }
    }
    return rgba;
}

} // namespace

bool ReduceToPalette(const CxImage& image, CxImage& reduced) {
    if (!image.HasPixels() || image.IsPalette())
        return false;
    // Must outlive input, which refers to these pixels without copying them.
    const std::vector<std::uint8_t> rgba = RgbaPixels(image);
    Liq<liq_attr> attributes(liq_attr_create());
    if (!attributes)
        return false;
    Liq<liq_image> input(
        liq_image_create_rgba(attributes.get(), rgba.data(), image.Width(), image.Height(), 0));
    liq_result* quantized = nullptr;
    if (!input || liq_image_quantize(input.get(), attributes.get(), &quantized) != LIQ_OK)
        return false;
    Liq<liq_result> result(quantized);
    liq_set_dithering_level(result.get(), 1.0f);

    // Built apart from reduced, which stays untouched if a later step fails.
    CxImage palette;
    if (!palette.Create(image.Width(), image.Height(), 8))
        return false;
    // Top-down row pointers, matching the row order of RgbaPixels; the library writes the indices
    // straight into the new image.
    std::vector<unsigned char*> rows(image.Height());
    for (int i = 0; i < image.Height(); ++i)
        rows[i] = palette.TopDownRow(i);
    if (liq_write_remapped_image_rows(result.get(), input.get(), rows.data()) != LIQ_OK)
        return false;
    // Fetched after remapping, since dithered remapping may still adjust the palette.
    const liq_palette* colours = liq_get_palette(result.get());
    for (unsigned i = 0; i < colours->count && i < 256; ++i) {
        const liq_color c = colours->entries[i];
        palette.SetPaletteColor(static_cast<int>(i), {c.r, c.g, c.b, c.a});
    }
    palette.SetDpiX(image.DpiX());
    reduced = std::move(palette);
    return true;
}
