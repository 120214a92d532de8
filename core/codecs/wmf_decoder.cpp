// libwmf's headers define U8, U16 and friends, which clash with other libraries' headers:
// keep them to this file.
#include "core/codecs/decoders.h"
#include "core/image.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/gd/gd.h>

namespace {

constexpr double kScreenDpi = 96;

struct ApiCloser {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

// libwmf's gd device draws into a true-colour gd image that nobody frees; gd's own destroy
// function is not exported, so this mirrors it for the parts a true-colour image owns.
void FreeGdImage(void* pointer) {
    auto* image = static_cast<gdImage*>(pointer);
    if (image == nullptr)
        return;
    std::free(image->_tpixels);
    std::free(image->tpixels);
    std::free(image->polyInts);
    std::free(image->style);
    if (image->clip != nullptr) {
        std::free(image->clip->list);
        std::free(image->clip);
    }
    std::free(image);
}

struct GdImageCloser {
    void operator()(void* image) const { FreeGdImage(image); }
};

std::uint8_t OverWhite(unsigned channel, unsigned alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

// gd keeps 0x7F-scaled transparency in the top byte: 0 opaque, 127 clear.
void CopyGdPixels(const int* pixels, CxImage& image) {
    const int width = image.Width();
    const int height = image.Height();
    for (int top = 0; top < height; ++top) {
        std::uint8_t* row = image.TopDownRow(top);
        const int* source = pixels + static_cast<std::int64_t>(top) * width;
        for (int x = 0; x < width; ++x) {
            const auto p = static_cast<unsigned>(source[x]);
            const unsigned alpha = 255 - ((p >> 24 & 0x7F) * 255 + 63) / 127;
            row[3 * x] = OverWhite(p & 0xFF, alpha);
            row[3 * x + 1] = OverWhite(p >> 8 & 0xFF, alpha);
            row[3 * x + 2] = OverWhite(p >> 16 & 0xFF, alpha);
        }
    }
}

// The placeable header's box in its own units per inch, rounded to whole pixels; libwmf's own
// sizing truncates, which loses a pixel to rounding error in most files.
bool PlaceableSize(FileBytes file, unsigned int& width, unsigned int& height) {
    // ByteReader cannot be used here: libwmf defines U16 and U32 as macros.
    const auto word = [&](std::size_t at) { return file[at] | file[at + 1] << 8; };
    if (file.size() < 22 || word(0) != 0xCDD7 || word(2) != 0x9AC6 || word(14) == 0)
        return false;
    const auto coordinate = [&](std::size_t at) { return static_cast<std::int16_t>(word(at)); };
    const double inch = word(14);
    width = static_cast<unsigned int>(
        std::lround(std::abs(coordinate(10) - coordinate(6)) * kScreenDpi / inch));
    height = static_cast<unsigned int>(
        std::lround(std::abs(coordinate(12) - coordinate(8)) * kScreenDpi / inch));
    return true;
}

} // namespace

// Played at its natural size: the placeable header's box at its units per inch, or the
// picture's own extent taken as twips, shown at 96 dots per inch on white.
bool DecodeWmf(FileBytes file, CxImage& image) {
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    wmfAPI* created = nullptr;
    // Its messages would go to the program's standard error; a damaged file fails quietly.
    constexpr unsigned long kFlags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&created, kFlags, &options) != wmf_E_None) {
        if (created != nullptr)
            wmf_api_destroy(created);
        return false;
    }
    std::unique_ptr<wmfAPI, ApiCloser> api(created);
    // libwmf only reads the buffer, but its interface takes it as writable.
    std::vector<unsigned char> bytes(file.begin(), file.end());
    if (wmf_mem_open(api.get(), bytes.data(), static_cast<long>(bytes.size())) != wmf_E_None)
        return false;
    wmfD_Rect box{};
    unsigned int width = 0;
    unsigned int height = 0;
    const bool sized =
        wmf_scan(api.get(), 0, &box) == wmf_E_None &&
        (PlaceableSize(file, width, height) ||
         wmf_display_size(api.get(), &width, &height, kScreenDpi, kScreenDpi) == wmf_E_None);
    if (!sized || !IsAllocatableImageSize(width, height, 24) ||
        !IsAllocatableImageSize(static_cast<std::int64_t>(width) * 4, height, 8)) {
        wmf_mem_close(api.get());
        return false;
    }
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_image;
    device->bbox = box;
    device->width = width;
    device->height = height;
    const bool played = wmf_play(api.get(), 0, &box) == wmf_E_None;
    std::unique_ptr<void, GdImageCloser> drawn(device->gd_image);
    wmf_mem_close(api.get());
    const int* pixels = drawn ? wmf_gd_image_pixels(drawn.get()) : nullptr;
    if (!played || pixels == nullptr ||
        !image.Create(static_cast<int>(width), static_cast<int>(height), 24))
        return false;
    CopyGdPixels(pixels, image);
    return true;
}
