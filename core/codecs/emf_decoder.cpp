#include "core/codecs/byte_reader.h"
#include "core/codecs/decoders.h"
#include "core/image.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

namespace {

constexpr double kScreenDpi = 96;
constexpr double kHundredthsOfMmPerInch = 2540;

// The header record's frame: the picture's extent in hundredths of a millimetre.
bool NaturalSize(const ByteReader& file, int& width, int& height) {
    if (!file.Has(0, 40))
        return false;
    const double frameWidth = static_cast<double>(file.I32(32)) - file.I32(24);
    const double frameHeight = static_cast<double>(file.I32(36)) - file.I32(28);
    const double w = std::round(frameWidth * kScreenDpi / kHundredthsOfMmPerInch);
    const double h = std::round(frameHeight * kScreenDpi / kHundredthsOfMmPerInch);
    if (!(w >= 1 && h >= 1 && w <= INT32_MAX && h <= INT32_MAX))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// libemf2svg reads the header's description as two UTF-16 texts: nDescription characters at
// its offset, then as many again after the first text's terminator, which it looks for without
// a bound. A description outside the file is refused; the copy handed over (its records still
// end where the file ends) is followed by enough zero bytes that both reads and both searches
// stay inside it. Answers how many, or nullopt.
std::optional<std::size_t> DescriptionPadding(const ByteReader& file) {
    if (!file.Has(0, 68))
        return std::nullopt;
    const std::size_t offset = file.U32(64);
    const std::size_t characters = file.U32(60);
    if (offset == 0)
        return 0;
    if (!file.Has(offset, 2 * characters))
        return std::nullopt;
    return 2 * characters + 8; // a terminator in either byte alignment, then the second read
}

struct SvgText {
    char* text = nullptr;
    std::size_t length = 0;
    ~SvgText() { std::free(text); }
};

struct ObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct SurfaceCloser {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoCloser {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// Cairo's pixels are premultiplied: over white, a channel c of alpha a becomes c + 255 - a.
void CopyOverWhite(const cairo_surface_t* surface, CxImage& image) {
    auto* s = const_cast<cairo_surface_t*>(surface);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int height = image.Height();
    for (int top = 0; top < height; ++top) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(data + top * stride);
        std::uint8_t* row = image.TopDownRow(top);
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t p = source[x];
            const unsigned clear = 255 - (p >> 24);
            row[3 * x] = static_cast<std::uint8_t>((p & 0xFF) + clear);
            row[3 * x + 1] = static_cast<std::uint8_t>((p >> 8 & 0xFF) + clear);
            row[3 * x + 2] = static_cast<std::uint8_t>((p >> 16 & 0xFF) + clear);
        }
    }
}

bool RenderSvg(const SvgText& svg, CxImage& image) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, ObjectUnref> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.text), svg.length, &error));
    if (!handle) {
        g_clear_error(&error);
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    std::unique_ptr<cairo_t, CairoCloser> cairo(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, static_cast<double>(image.Width()),
                                 static_cast<double>(image.Height())};
    const bool drawn = rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error);
    g_clear_error(&error);
    if (!drawn)
        return false;
    cairo_surface_flush(surface.get());
    CopyOverWhite(surface.get(), image);
    return true;
}

} // namespace

// Played at its natural size, the header's frame at 96 dots per inch, on white: libemf2svg
// turns the records into SVG and librsvg draws that.
bool DecodeEmf(FileBytes file, CxImage& image) {
    const ByteReader reader(file);
    int width = 0;
    int height = 0;
    const std::optional<std::size_t> padding = DescriptionPadding(reader);
    if (!padding || !NaturalSize(reader, width, height) ||
        !IsAllocatableImageSize(width, height, 24) ||
        !IsAllocatableImageSize(static_cast<std::int64_t>(width) * 4, height, 8))
        return false;
    // An empty name space, since a prefix makes invalid XML of some files; the delimiter gives
    // a whole SVG document rather than a fragment.
    char noPrefix[] = "";
    generatorOptions options{};
    options.nameSpace = noPrefix;
    options.svgDelimiter = true;
    options.imgWidth = width;
    options.imgHeight = height;
    std::vector<char> bytes(file.begin(), file.end());
    bytes.resize(bytes.size() + *padding, 0);
    SvgText svg;
    if (!emf2svg(bytes.data(), file.size(), &svg.text, &svg.length, &options) ||
        svg.text == nullptr)
        return false;
    return image.Create(width, height, 24) && RenderSvg(svg, image);
}
