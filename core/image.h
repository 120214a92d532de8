#pragma once

#include "core/geometry.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// One colour: 8-bit channels and an alpha byte (255 = opaque).
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// What a photo file says besides its pixels, kept from loading to saving so that a saved copy
// keeps the camera data, the copyright and the colour profile: the EXIF block (a TIFF
// structure, as after "Exif\0\0" in a JPEG), the XMP packet and the ICC profile. Tags that
// describe the file's own layout are not kept.
struct PictureMetadata {
    std::vector<std::uint8_t> exif;
    std::string xmp;
    std::vector<std::uint8_t> icc;
};

// How the pixel block lies in memory, for painting it without a copy (a QImage can wrap it).
// Rows are stored top-down, so `height` is negative as in a top-down DIB; `bits` points at
// the top row. Palette images store one byte per pixel whatever their nominal depth.
struct DibDescription {
    int width = 0;
    int height = 0;
    int storedBitsPerPixel = 0;
    std::int64_t stride = 0;
    const std::uint8_t* bits = nullptr;
    const Rgba* palette = nullptr;
    int paletteSize = 0;
};

// The picture container that every subsystem passes around.
//
// Coordinates: x counts columns from the left, y counts rows from the BOTTOM (row 0 is the
// bottom line). The picture's users count rows from the top (core/geometry.h): the top-down
// accessors (TopDownRow, ColourAt, SetColourAt, Bounds, CropTo) convert. Depths are 1, 4 or 8
// bits (palette) or 24 bits (blue, green, red in memory); an optional alpha plane and an
// optional paste mask come with the image. Pixel access takes no range check: callers clip.
class CxImage {
public:
    CxImage() = default;
    CxImage(const CxImage& other) { CopyFrom(other); }
    CxImage& operator=(const CxImage& other);
    CxImage(CxImage&&) noexcept = default;
    CxImage& operator=(CxImage&&) noexcept = default;

    // A blank image with every byte 0 (palette images get a gray ramp); false for a zero or
    // negative size, an unsupported depth, or pixel memory that cannot be had.
    bool Create(int width, int height, int bitsPerPixel);
    void Destroy();
    void CopyFrom(const CxImage& source);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    bool HasPixels() const { return pixels_ != nullptr; }
    bool IsPalette() const { return bitsPerPixel_ != 0 && bitsPerPixel_ <= 8; }

    Rgba PixelColor(int x, int y) const;
    // Palette images take the nearest palette entry; the alpha plane is left as it is.
    void SetPixel(int x, int y, Rgba colour);
    // (306 red + 601 green + 117 blue) >> 10.
    std::uint8_t PixelGray(int x, int y) const;
    // Palette index at (x, y); palette images only.
    std::uint8_t PixelIndex(int x, int y) const { return RowPointer(y)[x]; }

    // Top-down pixel access: PixelColor and SetPixel of the point's container row.
    Rgba ColourAt(Point p) const { return PixelColor(p.x, height_ - 1 - p.y); }
    void SetColourAt(Point p, Rgba colour) { SetPixel(p.x, height_ - 1 - p.y, colour); }
    // The whole picture, top-down.
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Copies the top-down rectangle, clipped to the image, into `destination` with the same
    // depth, palette, alpha and resolution. False when empty.
    bool CropTo(const Rect& rect, CxImage& destination) const;

    int PaletteSize() const { return static_cast<int>(palette_.size()); }
    Rgba PaletteColor(int index) const { return palette_[index]; }
    void SetPaletteColor(int index, Rgba colour) { palette_[index] = colour; }
    void CopyPalette(const CxImage& source);

    // 8-bit planes of red, green and blue, each with a gray palette.
    bool SplitChannels(CxImage& red, CxImage& green, CxImage& blue) const;

    bool HasAlpha() const { return !alpha_.empty(); }
    // An alpha plane of the image's size, fully opaque.
    bool CreateAlpha();
    std::uint8_t* AlphaRowPointer(int row) { return TopDownAlphaRow(height_ - 1 - row); }
    const std::uint8_t* AlphaRowPointer(int row) const {
        return TopDownAlphaRow(height_ - 1 - row);
    }
    std::uint8_t* TopDownAlphaRow(int row) {
        return alpha_.data() + static_cast<std::int64_t>(row) * width_;
    }
    const std::uint8_t* TopDownAlphaRow(int row) const {
        return alpha_.data() + static_cast<std::int64_t>(row) * width_;
    }

    bool HasPasteMask() const { return !mask_.empty(); }
    bool CreatePasteMask();
    void ClearPasteMask(int bit);
    void SetMaskBit(int x, int y, int bit) { mask_[PlaneIndex(x, y)] = bit ? 1 : 0; }
    int MaskBit(int x, int y) const { return mask_[PlaneIndex(x, y)]; }
    int MaskBitAt(Point p) const { return MaskBit(p.x, height_ - 1 - p.y); }

    // Decodes the file, recognising its format from the content. On failure the image is
    // left empty.
    bool LoadFile(const std::string& path);

    int DpiX() const { return dpiX_; }
    void SetDpiX(int dpi) { dpiX_ = dpi; }

    // The metadata of the file the picture came from, or null. Copies share it.
    const PictureMetadata* Metadata() const { return metadata_.get(); }
    const std::shared_ptr<const PictureMetadata>& MetadataShared() const { return metadata_; }
    void SetMetadata(std::shared_ptr<const PictureMetadata> metadata) {
        metadata_ = std::move(metadata);
    }

    // Bottom-up row access: row 0 is the bottom line.
    std::uint8_t* RowPointer(int row) { return TopDownRow(height_ - 1 - row); }
    const std::uint8_t* RowPointer(int row) const { return TopDownRow(height_ - 1 - row); }
    // Top-down row access: row 0 is the top line. The rows lie top-down in one block, so the
    // top row starts it.
    std::uint8_t* TopDownRow(int row) { return pixels_.get() + row * stride_; }
    const std::uint8_t* TopDownRow(int row) const { return pixels_.get() + row * stride_; }
    std::int64_t RowStride() const { return stride_; }
    std::int64_t DataSize() const { return stride_ * height_; }
    DibDescription DibHeader() const;

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };

    std::int64_t PlaneIndex(int x, int y) const {
        return static_cast<std::int64_t>(height_ - 1 - y) * width_ + x;
    }
    int NearestPaletteIndex(Rgba colour) const;

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::int64_t stride_ = 0;
    int dpiX_ = 96;
    std::unique_ptr<std::uint8_t, FreeDeleter> pixels_;
    std::vector<Rgba> palette_;
    std::vector<std::uint8_t> alpha_;
    std::vector<std::uint8_t> mask_;
    std::shared_ptr<const PictureMetadata> metadata_;
};

// Whether a picture of this size may be allocated at all: refuses sizes whose pixel memory
// could not be had, before any decoder tries.
bool IsAllocatableImageSize(std::int64_t width, std::int64_t height, int bitsPerPixel);
