#pragma once

#include "core/geometry.h"

#include <cstdint>
#include <vector>

class CxImage;
class DisplayColours;

// Pixels as the screen takes them: 0xffRRGGBB words, row-major and top-down, the layout of a
// QImage::Format_RGB32.
struct PixelPlane {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
};

// Columns [left, right) of the picture's top-down row `y` as 0xffRRGGBB words (palette pictures
// through their colours, alpha ignored as the view draws colours only).
void ReadPictureRow(const CxImage& picture, int y, int left, int right, std::uint32_t* out);

// The picture halved again and again, for showing it below zoom 1 with every pixel counted:
// level k holds the means of the picture's 2^k x 2^k blocks. Each level is made from the one
// before, a pixel from a 2 x 2 block; at an odd width or height the last block is cut by the
// edge and its pixel is the mean of the pixels inside (the edge pixels are taken twice).
// The picture is referred to, not copied; it must outlive the pyramid or the next Build.
class PicturePyramid {
public:
    // Level 4 is enough for the smallest zoom, 0.05: its pixels are 16 picture pixels wide.
    static constexpr int kLevels = 4;

    // Makes every level from `picture`, in the screen's colours when `colours` is given (the
    // first level converted as it is made; the others are its means).
    void Build(const CxImage& picture, const DisplayColours* colours = nullptr);
    // Makes again the part of every level that the picture's top-down rectangle `changed` lies
    // under; nothing before Build.
    void Update(Rect changed);
    void Clear();

    bool IsBuilt() const { return picture_ != nullptr; }
    const CxImage& Picture() const { return *picture_; }
    // Level 1 to kLevels.
    const PixelPlane& Level(int level) const { return levels_[level - 1]; }

private:
    void Reduce(int level, Rect area);

    const CxImage* picture_ = nullptr;
    const DisplayColours* colours_ = nullptr;
    PixelPlane levels_[kLevels];
};
