#include "view/picture_pyramid.h"

#include "core/image.h"
#include "view/display_colours.h"

#include <algorithm>
#include <vector>

namespace {

// The mean of four pixels, channel by channel, rounded: the red and blue bytes and the green
// and padding bytes each add up in 16-bit lanes of one word.
std::uint32_t Mean4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    constexpr std::uint32_t kLow = 0x00ff00ffu;
    const std::uint32_t redBlue = (a & kLow) + (b & kLow) + (c & kLow) + (d & kLow) + 0x00020002u;
    const std::uint32_t green =
        ((a >> 8) & kLow) + ((b >> 8) & kLow) + ((c >> 8) & kLow) + ((d >> 8) & kLow) + 0x00020002u;
    return ((redBlue >> 2) & kLow) | (((green >> 2) & kLow) << 8) | 0xff000000u;
}

// Columns [left, right) of a level's row from two rows of the level below, `width` wide, that
// begin at its column `first`.
void HalveRows(const std::uint32_t* upper, const std::uint32_t* lower, int first, int width,
               int left, int right, std::uint32_t* out) {
    for (int x = left; x < right; ++x) {
        const int a = 2 * x - first;
        const int b = std::min(2 * x + 1, width - 1) - first;
        out[x - left] = Mean4(upper[a], upper[b], lower[a], lower[b]);
    }
}

// Columns [left, right) of level 1 straight from two rows of a 24-bit picture, `width` pixels
// of blue-green-red bytes: the two rows' bytes are added first, a loop the compiler
// vectorizes, then each pair of pixels across; `sums` holds the bytes' sums.
void HalveBgrRows(const std::uint8_t* upper, const std::uint8_t* lower, int width, int left,
                  int right, std::uint16_t* sums, std::uint32_t* out) {
    const int first = 3 * 2 * left;
    const int end = 3 * std::min(2 * right, width);
    for (int i = first; i < end; ++i) {
        sums[i - first] = static_cast<std::uint16_t>(upper[i] + lower[i]);
    }
    const auto pixel = [&](const std::uint16_t* a, const std::uint16_t* b) {
        const auto mean = [&](int c) { return static_cast<std::uint32_t>(a[c] + b[c] + 2) >> 2; };
        return 0xff000000u | mean(2) << 16 | mean(1) << 8 | mean(0);
    };
    // An odd width's last block takes its one column twice.
    const int whole = std::min(right, width / 2);
    for (int x = left; x < whole; ++x) {
        const std::uint16_t* a = sums + 6 * (x - left);
        out[x - left] = pixel(a, a + 3);
    }
    for (int x = whole; x < right; ++x) {
        const std::uint16_t* a = sums + 6 * (x - left);
        out[x - left] = pixel(a, a);
    }
}

int Half(int size) {
    return (size + 1) / 2;
}

} // namespace

void ReadPictureRow(const CxImage& picture, int y, int left, int right, std::uint32_t* out) {
    const std::uint8_t* row = picture.TopDownRow(y);
    if (picture.IsPalette()) {
        for (int x = left; x < right; ++x) {
            const Rgba c = picture.PaletteColor(row[x]);
            out[x - left] =
                0xff000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
        }
        return;
    }
    for (int x = left; x < right; ++x) {
        const std::uint8_t* p = row + 3 * x;
        out[x - left] =
            0xff000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
}

void PicturePyramid::Build(const CxImage& picture, const DisplayColours* colours) {
    picture_ = &picture;
    colours_ = colours;
    int width = picture.Width();
    int height = picture.Height();
    for (PixelPlane& level : levels_) {
        width = Half(width);
        height = Half(height);
        level.width = width;
        level.height = height;
        level.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    }
    Update(picture.Bounds());
}

void PicturePyramid::Update(Rect changed) {
    if (!IsBuilt()) {
        return;
    }
    Rect area = Intersect(changed, picture_->Bounds());
    for (int level = 1; level <= kLevels && !area.IsEmpty(); ++level) {
        area = {area.left / 2, area.top / 2, Half(area.right), Half(area.bottom)};
        Reduce(level, area);
        if (level == 1 && colours_ != nullptr) {
            for (int y = area.top; y < area.bottom; ++y) {
                colours_->Apply(levels_[0].Row(y) + area.left, area.Width());
            }
        }
    }
}

void PicturePyramid::Clear() {
    picture_ = nullptr;
    colours_ = nullptr;
    for (PixelPlane& level : levels_) {
        level = PixelPlane{};
    }
}

// The pixels of `area` of a level from the level below (the picture for level 1: its bytes
// directly, or for a palette picture its rows read into words first, only under the area).
void PicturePyramid::Reduce(int level, Rect area) {
    PixelPlane& target = levels_[level - 1];
    if (level == 1 && !picture_->IsPalette()) {
        const int height = picture_->Height();
        std::vector<std::uint16_t> sums(6 * static_cast<std::size_t>(area.Width()));
        for (int y = area.top; y < area.bottom; ++y) {
            HalveBgrRows(picture_->TopDownRow(2 * y),
                         picture_->TopDownRow(std::min(2 * y + 1, height - 1)), picture_->Width(),
                         area.left, area.right, sums.data(), target.Row(y) + area.left);
        }
        return;
    }
    const bool fromPicture = level == 1;
    const int belowWidth = fromPicture ? picture_->Width() : levels_[level - 2].width;
    const int belowHeight = fromPicture ? picture_->Height() : levels_[level - 2].height;
    const int first = fromPicture ? 2 * area.left : 0;
    const int end = std::min(2 * area.right, belowWidth);
    std::uint32_t* words = nullptr;
    std::vector<std::uint32_t> read;
    if (fromPicture) {
        read.resize(2 * static_cast<std::size_t>(end - first));
        words = read.data();
    }
    const auto rowBelow = [&](int y, std::uint32_t* into) -> const std::uint32_t* {
        if (!fromPicture) {
            return levels_[level - 2].Row(y);
        }
        ReadPictureRow(*picture_, y, first, end, into);
        return into;
    };
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* a = rowBelow(2 * y, words);
        const std::uint32_t* b =
            rowBelow(std::min(2 * y + 1, belowHeight - 1), words + (end - first));
        HalveRows(a, b, first, belowWidth, area.left, area.right, target.Row(y) + area.left);
    }
}
