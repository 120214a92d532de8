/*
 * Makes, copies, crops and splits pictures, and keeps their pixel block, palette, alpha plane and
 * paste mask in step with one size. Create and CopyFrom start with Destroy, so old contents never
 * mix with new ones. CropTo and SplitChannels build into local images and move them out last, so a
 * false return leaves the caller's images untouched. Rows lie top-down in memory, while PixelColor
 * and SetPixel take y from the bottom and reach their row through RowPointer.
 */
#include "core/image.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// Palette images keep one byte per pixel so that every depth paints and edits the same way.
int StoredBitsPerPixel(int bitsPerPixel) {
    return bitsPerPixel == 24 ? 24 : 8;
}

// Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits, and (120 + 31) /
// 32 * 4 gives 16 bytes; five 1-bit pixels are stored as 40 bits and take 8 bytes.
std::int64_t RowStrideFor(std::int64_t width, int bitsPerPixel) {
    return (width * StoredBitsPerPixel(bitsPerPixel) + 31) / 32 * 4;
}

std::int64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 when it cannot tell; 4 GiB is then assumed, which lets one picture take
    // up to 2 GiB.
    if (pages <= 0 || pageSize <= 0)
        return std::int64_t{1} << 32;
    return static_cast<std::int64_t>(pages) * pageSize;
}

// Spreads the entries evenly from black to white. Needs at least 2 entries, because the step
// divides by entries - 1: 2 entries give 0 and 255, 16 entries give 0, 17, 34 and so on up to 255.
std::vector<Rgba> GrayRamp(int entries) {
    std::vector<Rgba> ramp(entries);
    for (int i = 0; i < entries; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
        ramp[i] = {level, level, level, 255};
    }
    return ramp;
}

} // namespace

bool IsAllocatableImageSize(std::int64_t width, std::int64_t height, int bitsPerPixel) {
    constexpr std::int64_t kMaxPixels = std::int64_t{1} << 31;
    constexpr std::int64_t kMaxSide = std::int64_t{1} << 30;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // With both sides at most 2^30 the product is at most 2^60, so it cannot overflow before this
    // test. 50000 x 50000 is 2.5 billion pixels and is refused, being above 2^31.
    if (width * height > kMaxPixels)
        return false;
    // Asked once: the machine's memory does not change, and asking costs a system call, which
    // every patch of every Wire position would pay.
    static const std::int64_t physicalMemory = PhysicalMemoryBytes();
    // Counts bytes as stored, so a 1-bit picture is charged a whole byte per pixel. A 20000 x
    // 20000 picture at 24 bits needs 1.2 billion bytes and passes only on a machine with twice
    // that memory.
    return RowStrideFor(width, bitsPerPixel) * height <= physicalMemory / 2;
}

CxImage& CxImage::operator=(const CxImage& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

bool CxImage::Create(int width, int height, int bitsPerPixel) {
    // The old picture goes first, even if the arguments are then refused.
    Destroy();
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
        return false;
    if (!IsAllocatableImageSize(width, height, bitsPerPixel))
        return false;
    const std::int64_t stride = RowStrideFor(width, bitsPerPixel);
    // calloc hands out fresh zero pages without touching them, so a decoder that fills every
    // row pays for each page once.
    auto* pixels = static_cast<std::uint8_t*>(
        std::calloc(static_cast<std::size_t>(height), static_cast<std::size_t>(stride)));
    if (pixels == nullptr)
        return false;
    pixels_.reset(pixels);
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    stride_ = stride;
    // IsPalette reads bitsPerPixel_, so the depth must be set before this. The shift gives 2, 16
    // or 256 entries.
    if (IsPalette())
        palette_ = GrayRamp(1 << bitsPerPixel);
    return true;
}

// Resolution and metadata are reset too, so a caller that wants to keep them must set them after
// Create, as CropTo does with the resolution.
void CxImage::Destroy() {
    pixels_.reset();
    width_ = height_ = bitsPerPixel_ = 0;
    stride_ = 0;
    dpiX_ = 96;
    palette_.clear();
    alpha_.clear();
    mask_.clear();
    metadata_.reset();
}

void CxImage::CopyFrom(const CxImage& source) {
    if (this == &source)
        return;
    Destroy();
    if (!source.HasPixels())
        return;
    // The block is copied whole, padding included, so malloc is enough here. Running out of memory
    // throws, since a copy constructor has no result to return.
    const std::size_t bytes = static_cast<std::size_t>(source.DataSize());
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (pixels == nullptr)
        throw std::bad_alloc();
    std::memcpy(pixels, source.pixels_.get(), bytes);
    pixels_.reset(pixels);
    width_ = source.width_;
    height_ = source.height_;
    bitsPerPixel_ = source.bitsPerPixel_;
    stride_ = source.stride_;
    dpiX_ = source.dpiX_;
    palette_ = source.palette_;
    alpha_ = source.alpha_;
    mask_ = source.mask_;
    // Only the pointer is copied; sharing works because the metadata is const.
    metadata_ = source.metadata_;
}

Rgba CxImage::PixelColor(int x, int y) const {
    const std::uint8_t* row = RowPointer(y);
    Rgba colour;
    if (IsPalette()) {
        // The stored byte is used as an index without a check, so it must be below the palette
        // size.
        colour = palette_[row[x]];
    } else {
        const std::uint8_t* p = row + 3 * static_cast<std::int64_t>(x);
        colour = {p[2], p[1], p[0], 255};
    }
    // An alpha plane overrides the alpha that came with the palette entry.
    if (!alpha_.empty())
        colour.alpha = alpha_[PlaneIndex(x, y)];
    return colour;
}

void CxImage::SetPixel(int x, int y, Rgba colour) {
    std::uint8_t* row = RowPointer(y);
    if (IsPalette()) {
        row[x] = static_cast<std::uint8_t>(NearestPaletteIndex(colour));
    } else {
        std::uint8_t* p = row + 3 * static_cast<std::int64_t>(x);
        p[0] = colour.blue;
        p[1] = colour.green;
        p[2] = colour.red;
    }
}

std::uint8_t CxImage::PixelGray(int x, int y) const {
    const Rgba c = PixelColor(x, y);
    // The weights add up to 1024, so white stays 255 and the result fits a byte. Pure red gives
    // 306 * 255 >> 10 = 76.
    return static_cast<std::uint8_t>((306 * c.red + 601 * c.green + 117 * c.blue) >> 10);
}

// Compares squared distances in red, green and blue and ignores alpha. The largest possible
// distance is 3 * 255 * 255 = 195075, far below the starting value, so the first entry is always
// taken as a candidate. On a tie the lower index wins; an empty palette gives 0.
int CxImage::NearestPaletteIndex(Rgba colour) const {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < PaletteSize(); ++i) {
        const int dr = palette_[i].red - colour.red;
        const int dg = palette_[i].green - colour.green;
        const int db = palette_[i].blue - colour.blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return best;
}

bool CxImage::CropTo(const Rect& rect, CxImage& destination) const {
    // A rectangle from -5 to 10 on a wide enough picture becomes 0 to 10, so the result can be
    // smaller than asked for.
    const Rect clipped = Intersect(rect, Bounds());
    if (!HasPixels() || clipped.IsEmpty())
        return false;
    CxImage part;
    if (!part.Create(clipped.Width(), clipped.Height(), bitsPerPixel_))
        return false;
    // Replaces the gray ramp from Create, so the indices copied below keep their colours.
    part.palette_ = palette_;
    part.dpiX_ = dpiX_;
    const int bytesPerPixel = StoredBitsPerPixel(bitsPerPixel_) / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(part.width_) * bytesPerPixel;
    for (int i = 0; i < part.height_; ++i) {
        const std::uint8_t* from =
            TopDownRow(clipped.top + i) + static_cast<std::int64_t>(clipped.left) * bytesPerPixel;
        std::memcpy(part.TopDownRow(i), from, rowBytes);
    }
    if (HasAlpha()) {
        part.alpha_.resize(static_cast<std::size_t>(part.width_) * part.height_);
        for (int i = 0; i < part.height_; ++i)
            std::memcpy(part.TopDownAlphaRow(i), TopDownAlphaRow(clipped.top + i) + clipped.left,
                        part.width_);
    }
    destination = std::move(part);
    return true;
}

void CxImage::CopyPalette(const CxImage& source) {
    // With equal sizes, stored indices that were in range stay in range; otherwise the call does
    // nothing.
    if (IsPalette() && source.PaletteSize() == PaletteSize())
        palette_ = source.palette_;
}

bool CxImage::SplitChannels(CxImage& red, CxImage& green, CxImage& blue) const {
    if (!HasPixels())
        return false;
    CxImage planes[3];
    for (CxImage& plane : planes) {
        // At 8 bits the gray ramp maps each index to the same level, so channel values can be
        // stored directly as indices.
        if (!plane.Create(width_, height_, 8))
            return false;
        plane.dpiX_ = dpiX_;
    }
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* source = RowPointer(y);
        std::uint8_t* r = planes[0].RowPointer(y);
        std::uint8_t* g = planes[1].RowPointer(y);
        std::uint8_t* b = planes[2].RowPointer(y);
        for (int x = 0; x < width_; ++x) {
            if (IsPalette()) {
                const Rgba c = palette_[source[x]];
                r[x] = c.red;
                g[x] = c.green;
                b[x] = c.blue;
            } else {
                b[x] = source[3 * x];
                g[x] = source[3 * x + 1];
                r[x] = source[3 * x + 2];
            }
        }
    }
    // The source is no longer read here, so one of the outputs may be this very image.
    red = std::move(planes[0]);
    green = std::move(planes[1]);
    blue = std::move(planes[2]);
    return true;
}

bool CxImage::CreateAlpha() {
    if (!HasPixels())
        return false;
    alpha_.assign(static_cast<std::size_t>(width_) * height_, 255);
    return true;
}

bool CxImage::CreatePasteMask() {
    if (!HasPixels())
        return false;
    mask_.assign(static_cast<std::size_t>(width_) * height_, 1);
    return true;
}

void CxImage::ClearPasteMask(int bit) {
    // Without a mask there is nothing to fill, and none is created.
    std::fill(mask_.begin(), mask_.end(), bit ? 1 : 0);
}

// The pointers borrow this image's memory: they are good only until the image is changed, moved
// from or destroyed.
DibDescription CxImage::DibHeader() const {
    DibDescription dib;
    dib.width = width_;
    dib.height = -height_;
    dib.storedBitsPerPixel = HasPixels() ? StoredBitsPerPixel(bitsPerPixel_) : 0;
    dib.stride = stride_;
    dib.bits = pixels_.get();
    dib.palette = palette_.data();
    dib.paletteSize = PaletteSize();
    return dib;
}
