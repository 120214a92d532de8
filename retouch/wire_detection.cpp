#include "retouch/wire_detection.h"

#include <algorithm>
#include <cmath>

namespace {

// The column parts of the Sobel kernels for columns first..last of a row, per channel: smooth
// is below + 2 centre + above, rise is above - below. The restrict qualifiers promise that the
// six planes overlap neither each other nor the colours, which lets the loop be vectorized.
void ColumnParts(const Rgba* __restrict below, const Rgba* __restrict centre,
                 const Rgba* __restrict above, int first, int last, int* __restrict smoothRed,
                 int* __restrict smoothGreen, int* __restrict smoothBlue, int* __restrict riseRed,
                 int* __restrict riseGreen, int* __restrict riseBlue) {
    for (int x = first; x <= last; ++x) {
        smoothRed[x] = below[x].red + 2 * centre[x].red + above[x].red;
        smoothGreen[x] = below[x].green + 2 * centre[x].green + above[x].green;
        smoothBlue[x] = below[x].blue + 2 * centre[x].blue + above[x].blue;
        riseRed[x] = above[x].red - below[x].red;
        riseGreen[x] = above[x].green - below[x].green;
        riseBlue[x] = above[x].blue - below[x].blue;
    }
}

} // namespace

void ColourGradient(const CxImage& image, GradientGrid& grid) {
    ColourGradient(ReadPixels(image), grid, 0, 0, image.Width() - 1, image.Height() - 1);
}

void ColourGradient(const PixelBuffer& colours, GradientGrid& grid, int left, int bottom, int right,
                    int top) {
    const int width = colours.width;
    const int height = colours.height;
    grid.rows = height;
    grid.cols = width;
    grid.cells.assign(static_cast<std::size_t>(width) * height, 0);
    left = std::max(left, 1);
    right = std::min(right, width - 2);
    bottom = std::max(bottom, 1);
    top = std::min(top, height - 2);
    if (left > right || bottom > top)
        return;

    // The Sobel kernels split into the column parts and a row part: gx = smooth(x+1) -
    // smooth(x-1) and gy = rise(x-1) + 2 rise(x) + rise(x+1). Same integers, fewer reads.
    std::vector<int> planes(6 * static_cast<std::size_t>(width));
    int* smooth[3] = {planes.data(), planes.data() + width, planes.data() + 2 * width};
    int* rise[3] = {planes.data() + 3 * width, planes.data() + 4 * width,
                    planes.data() + 5 * width};
    for (int y = bottom; y <= top; ++y) {
        ColumnParts(&colours.At(0, y - 1), &colours.At(0, y), &colours.At(0, y + 1), left - 1,
                    right + 1, smooth[0], smooth[1], smooth[2], rise[0], rise[1], rise[2]);
        std::int16_t* out = grid.cells.data() + static_cast<std::size_t>(y) * width;
        for (int x = left; x <= right; ++x) {
            auto squares = [&](int k) {
                const int gx = smooth[k][x + 1] - smooth[k][x - 1];
                const int gy = rise[k][x - 1] + 2 * rise[k][x] + rise[k][x + 1];
                return gx * gx + gy * gy;
            };
            const int sum = squares(0) + squares(1) + squares(2);
            out[x] = static_cast<std::int16_t>(std::sqrt(double(sum)) + 0.5); // truncated
        }
    }
}

void BoxMean(const CxImage& image, int window, FloatGrid& grid) {
    std::vector<std::uint8_t> grays(static_cast<std::size_t>(image.Width()) * image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            grays[static_cast<std::size_t>(y) * image.Width() + x] = image.PixelGray(x, y);
    BoxMean(grays, image.Width(), image.Height(), window, grid);
}

void BoxMean(const std::vector<std::uint8_t>& grays, int width, int height, int window,
             FloatGrid& grid) {
    const int h = window / 2;

    // Summed-area table of gray values, in single precision as the thresholds were tuned. A row
    // and a column of zeros in front stand for the terms left of and below the picture, which
    // count as 0: the sums come out the same, without a test per term.
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    std::vector<float> table(stride * (height + 1), 0.0f);
    auto sat = [&](int x, int y) { return table.data() + (y + 1) * stride + (x + 1); };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* gray = grays.data() + static_cast<std::size_t>(y) * width;
        const float* below = sat(0, y - 1);
        float* row = sat(0, y);
        float running = 0.0f;
        for (int x = 0; x < width; ++x) {
            running += static_cast<float>(gray[x]);
            row[x] = below[x] + running;
        }
    }

    grid.Resize(height, width);
    const float area = static_cast<float>(window * window);
    for (int y = h; y <= height - h - 1; ++y) {
        const float* top = sat(0, y + h);
        const float* bottom = sat(0, y - h - 1);
        float* out = &grid.At(y, 0);
        for (int x = h; x <= width - h - 1; ++x) {
            const float sum = top[x + h] - bottom[x + h] - top[x - h - 1] + bottom[x - h - 1];
            out[x] = static_cast<float>(static_cast<int>(sum / area)); // truncated
        }
    }
}

void AdaptiveThreshold(CxImage& image, int window, int offset) {
    FloatGrid means;
    BoxMean(image, window, means);
    const Rgba black{0, 0, 0, 255};
    const Rgba white{255, 255, 255, 255};
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const bool isBlack = ThresholdBlackens(means.At(y, x), image.PixelGray(x, y), offset);
            image.SetPixel(x, y, isBlack ? black : white);
        }
    }
}
