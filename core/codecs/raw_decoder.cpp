#include "core/codecs/byte_reader.h"
#include "core/codecs/decoders.h"
#include "core/codecs/image_format.h"
#include "core/codecs/raw_tiff.h"
#include "core/image.h"

#include <algorithm>
#include <memory>

#include <libraw/libraw.h>

namespace {

struct ImageFreer {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw's orientation code: 4 swaps rows and columns, then 2 mirrors the rows and 1 the
// columns of the unrotated picture (dcraw's flip_index).
struct Orientation {
    int flip = 0;
    int width = 0; // of the unrotated picture
    int height = 0;

    int OutputWidth() const { return flip & 4 ? height : width; }
    int OutputHeight() const { return flip & 4 ? width : height; }
    void Source(int row, int column, int& sourceRow, int& sourceColumn) const {
        if (flip & 4)
            std::swap(row, column);
        sourceRow = flip & 2 ? height - 1 - row : row;
        sourceColumn = flip & 1 ? width - 1 - column : column;
    }
};

// The DNG's default crop, kept inside the developed picture; the whole picture otherwise.
CropRectangle ChooseCrop(FileBytes file, const LibRaw& raw, int width, int height) {
    const CropRectangle whole{0, 0, width, height};
    const libraw_image_sizes_t& s = raw.imgdata.sizes;
    if (raw.imgdata.idata.dng_version == 0 || width != s.width || height != s.height)
        return whole;
    const auto crop = DngDefaultCrop(file, s.raw_width, s.raw_height);
    if (!crop || crop->width <= 0 || crop->height <= 0 || crop->left >= width ||
        crop->top >= height)
        return whole;
    return {crop->left, crop->top, std::min(crop->width, width - crop->left),
            std::min(crop->height, height - crop->top)};
}

bool CopyDeveloped(const libraw_processed_image_t& developed, const CropRectangle& crop, int flip,
                   CxImage& image) {
    const Orientation orientation{flip, crop.width, crop.height};
    if (!image.Create(orientation.OutputWidth(), orientation.OutputHeight(), 24))
        return false;
    const std::size_t stride = static_cast<std::size_t>(developed.width) * 3;
    const int height = image.Height();
    for (int top = 0; top < height; ++top) {
        std::uint8_t* row = image.RowPointer(height - 1 - top);
        for (int x = 0; x < image.Width(); ++x) {
            int sourceRow = 0, sourceColumn = 0;
            orientation.Source(top, x, sourceRow, sourceColumn);
            const std::uint8_t* p = developed.data + (crop.top + sourceRow) * stride +
                                    3 * static_cast<std::size_t>(crop.left + sourceColumn);
            row[3 * x] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
    }
    return true;
}

// LibRaw keeps the raw samples (2 bytes each, up to 4 a pixel) and the four-channel picture
// (8 bytes a pixel) besides ours.
bool SizesAreAllocatable(const libraw_image_sizes_t& s) {
    return IsAllocatableImageSize(s.width, s.height, 24) &&
           IsAllocatableImageSize(static_cast<std::int64_t>(s.raw_width) * 8, s.raw_height, 8) &&
           IsAllocatableImageSize(static_cast<std::int64_t>(s.width) * 8, s.height, 8);
}

} // namespace

bool IsCameraRaw(FileBytes file) {
    using namespace std::string_view_literals;
    const ByteReader reader(file);
    return reader.HasText(0, "IIRO") || reader.HasText(0, "IIRS") ||
           reader.HasText(0, "MMOR") ||                                  // Olympus
           reader.HasText(0, "IIU\0"sv) ||                               // Panasonic
           reader.HasText(0, "FUJIFILMCCD-RAW") ||                       // Fujifilm
           (reader.HasText(0, "II") && reader.HasText(6, "HEAPCCDR")) || // Canon CRW
           reader.HasText(0, "\0MRM"sv) ||                               // Minolta
           reader.HasText(0, "FOVb") ||                                  // Sigma
           reader.HasText(4, "ftypcrx ") ||                              // Canon CR3
           IsRawTiff(file);                                              // DNG, NEF, CR2, ...
}

// Developed as a camera would: its white balance, sRGB, 8 bits, upright, cropped to the
// DNG's default crop, which LibRaw neither applies nor reports.
bool DecodeCameraRaw(FileBytes file, CxImage& image) {
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    libraw_output_params_t& parameters = raw->imgdata.params;
    parameters.use_camera_wb = 1;
    parameters.output_color = 1; // sRGB
    parameters.output_bps = 8;
    if (raw->open_buffer(const_cast<std::uint8_t*>(file.data()), file.size()) != LIBRAW_SUCCESS ||
        !SizesAreAllocatable(raw->imgdata.sizes))
        return false;
    // Rotation comes after the crop, which is stated for the unrotated picture.
    const int flip = raw->imgdata.sizes.flip;
    raw->imgdata.sizes.flip = 0;
    parameters.user_flip = 0;
    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
        return false;
    int error = 0;
    std::unique_ptr<libraw_processed_image_t, ImageFreer> developed(
        raw->dcraw_make_mem_image(&error));
    if (!developed || developed->type != LIBRAW_IMAGE_BITMAP || developed->colors != 3 ||
        developed->bits != 8 ||
        developed->data_size < static_cast<std::uint64_t>(developed->width) * developed->height * 3)
        return false;
    const CropRectangle crop = ChooseCrop(file, *raw, developed->width, developed->height);
    return CopyDeveloped(*developed, crop, flip, image);
}
