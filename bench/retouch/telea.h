#pragma once

// OpenCV's Telea inpainting, the peer the Wire tool's removals are scored against, given the
// wire's true mask.
#include "core/image.h"

#include <opencv2/photo.hpp>

#include <cstdint>
#include <vector>

// The picture with the mask's pixels (255, row by row, top-down) inpainted over a radius of 3.
inline CxImage Telea(const CxImage& wired, const std::vector<std::uint8_t>& trueMask) {
    const int width = wired.Width();
    const int height = wired.Height();
    cv::Mat source(height, width, CV_8UC3);
    cv::Mat mask(height, width, CV_8UC1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = wired.ColourAt({x, y});
            source.at<cv::Vec3b>(y, x) = {c.blue, c.green, c.red};
            mask.at<std::uint8_t>(y, x) = trueMask[static_cast<std::size_t>(y) * width + x];
        }
    }
    cv::Mat result;
    cv::inpaint(source, mask, result, 3, cv::INPAINT_TELEA);
    CxImage out;
    out.CopyFrom(wired);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const cv::Vec3b c = result.at<cv::Vec3b>(y, x);
            out.SetColourAt({x, y}, {c[2], c[1], c[0], 255});
        }
    return out;
}
