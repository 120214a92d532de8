#include "view/display_reduction.h"

#include "core/image.h"
#include "view/picture_pyramid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Three taps always, so that the loops below run without branches: a display pixel is less
// than two level pixels wide, so it takes three at most.
constexpr int kTaps = 3;

// The level pixels one display pixel along an axis takes, with their weights out of 256; a
// tap beyond the footprint, or beyond the level, has weight 0 on a pixel within the level.
struct Footprint {
    int index[kTaps] = {};
    std::uint16_t weight[kTaps] = {};
};

// Display pixel d covers level pixels [d * scale, (d + 1) * scale), scale being level pixels a
// display pixel, 1 to 2. Weights are the covered parts, rounded so that they add up to 256
// exactly.
std::vector<Footprint> Footprints(int from, int to, double scale, int levelSize) {
    std::vector<Footprint> footprints;
    footprints.reserve(static_cast<std::size_t>(to - from));
    for (int d = from; d < to; ++d) {
        const double begin = d * scale;
        const double end = std::min((d + 1) * scale, static_cast<double>(levelSize));
        const int first = static_cast<int>(begin);
        Footprint f;
        int total = 0;
        int largest = 0;
        for (int i = 0; i < kTaps; ++i) {
            const int pixel = first + i;
            const double covered = std::min(end, pixel + 1.0) - std::max(begin, double(pixel));
            f.index[i] = std::min(pixel, levelSize - 1);
            f.weight[i] = static_cast<std::uint16_t>(
                pixel < levelSize ? std::lround(256.0 * std::max(covered, 0.0) / (end - begin))
                                  : 0);
            total += f.weight[i];
            largest = f.weight[i] > f.weight[largest] ? i : largest;
        }
        f.weight[largest] = static_cast<std::uint16_t>(f.weight[largest] + 256 - total);
        footprints.push_back(f);
    }
    return footprints;
}

// The level rows of a display row blended down, byte by byte (weights add up to 256), into
// 0xffRRGGBB words again.
__attribute__((target_clones("avx2", "default"))) void
BlendDown(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
          const std::uint8_t* __restrict c, const std::uint16_t weights[kTaps], int bytes,
          std::uint8_t* __restrict out) {
    const std::uint16_t wa = weights[0], wb = weights[1], wc = weights[2];
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>((wa * a[i] + wb * b[i] + wc * c[i] + 128) >> 8);
    }
}

// The display columns' footprints tap by tap, relative to the first level column taken:
// arrays the loop across reads side by side.
struct ColumnTaps {
    std::vector<std::int32_t> index[kTaps];
    std::vector<std::uint32_t> weight[kTaps];
};

ColumnTaps TapsOf(const std::vector<Footprint>& columns, int left) {
    ColumnTaps taps;
    for (int i = 0; i < kTaps; ++i) {
        for (const Footprint& f : columns) {
            taps.index[i].push_back(f.index[i] - left);
            taps.weight[i].push_back(f.weight[i]);
        }
    }
    return taps;
}

// The blended row across: each display pixel from the words of its footprint. Red and blue,
// and green and the padding, each add up in the 16-bit halves of one word (at most 255 x 256).
// Eight pixels at a time where the processor has AVX2 (its gathers read the taps).
__attribute__((target_clones("avx2", "default"))) void
BlendAcross(const std::uint32_t* __restrict words, const std::int32_t* __restrict i0,
            const std::int32_t* __restrict i1, const std::int32_t* __restrict i2,
            const std::uint32_t* __restrict w0, const std::uint32_t* __restrict w1,
            const std::uint32_t* __restrict w2, int count, std::uint32_t* __restrict out) {
    constexpr std::uint32_t kLow = 0x00ff00ffu;
    for (int x = 0; x < count; ++x) {
        const std::uint32_t a = words[i0[x]];
        const std::uint32_t b = words[i1[x]];
        const std::uint32_t c = words[i2[x]];
        const std::uint32_t redBlue =
            (a & kLow) * w0[x] + (b & kLow) * w1[x] + (c & kLow) * w2[x] + 0x00800080u;
        const std::uint32_t green = ((a >> 8) & kLow) * w0[x] + ((b >> 8) & kLow) * w1[x] +
                                    ((c >> 8) & kLow) * w2[x] + 0x00800080u;
        out[x] = ((redBlue >> 8) & kLow) | (green & 0x0000ff00u) | 0xff000000u;
    }
}

// The level's rows from `left` to `right`, as bytes of 0xffRRGGBB words. The picture's own
// rows are read into words first, each kept while the next display row may need it again.
class LevelRows {
public:
    LevelRows(const PicturePyramid& pyramid, const CxImage& picture, int level, int left, int right)
        : pyramid_(pyramid), picture_(picture), level_(level), left_(left), right_(right) {}

    const std::uint8_t* Row(int y) {
        if (level_ > 0) {
            return reinterpret_cast<const std::uint8_t*>(pyramid_.Level(level_).Row(y) + left_);
        }
        Slot& slot = slots_[static_cast<std::size_t>(y) % kSlots];
        if (slot.y != y) {
            slot.words.resize(static_cast<std::size_t>(right_ - left_));
            ReadPictureRow(picture_, y, left_, right_, slot.words.data());
            slot.y = y;
        }
        return reinterpret_cast<const std::uint8_t*>(slot.words.data());
    }

private:
    // A display row takes at most kTaps rows; the next one starts at the last of them.
    static constexpr std::size_t kSlots = 2 * kTaps;
    struct Slot {
        int y = -1;
        std::vector<std::uint32_t> words;
    };
    const PicturePyramid& pyramid_;
    const CxImage& picture_;
    int level_;
    int left_;
    int right_;
    Slot slots_[kSlots];
};

} // namespace

int ReductionLevel(double zoom) {
    int level = 0;
    while (level < PicturePyramid::kLevels && zoom * 2 <= std::ldexp(1.0, -level)) {
        ++level;
    }
    return level;
}

void ReduceToDisplay(const PicturePyramid& pyramid, const CxImage& picture, double zoom,
                     Rect display, std::uint32_t* out, std::int64_t stride) {
    if (display.IsEmpty()) {
        return;
    }
    const int level = ReductionLevel(zoom);
    const double scale = std::ldexp(1.0, -level) / zoom;
    const int width = level > 0 ? pyramid.Level(level).width : picture.Width();
    const int height = level > 0 ? pyramid.Level(level).height : picture.Height();
    const std::vector<Footprint> columns = Footprints(display.left, display.right, scale, width);
    const std::vector<Footprint> rows = Footprints(display.top, display.bottom, scale, height);
    // The level columns the display's take.
    const int left = columns.front().index[0];
    const int right = columns.back().index[kTaps - 1] + 1;
    LevelRows levelRows(pyramid, picture, level, left, right);
    const ColumnTaps taps = TapsOf(columns, left);
    std::vector<std::uint32_t> blended(static_cast<std::size_t>(right - left));
    for (int y = 0; y < display.Height(); ++y) {
        const Footprint& f = rows[static_cast<std::size_t>(y)];
        const std::uint8_t* taken[kTaps];
        for (int i = 0; i < kTaps; ++i) {
            taken[i] = levelRows.Row(f.index[i]);
        }
        BlendDown(taken[0], taken[1], taken[2], f.weight, 4 * (right - left),
                  reinterpret_cast<std::uint8_t*>(blended.data()));
        BlendAcross(blended.data(), taps.index[0].data(), taps.index[1].data(),
                    taps.index[2].data(), taps.weight[0].data(), taps.weight[1].data(),
                    taps.weight[2].data(), display.Width(), out + y * stride);
    }
}
