#pragma once

// What the programs that score the Wire tool on photographs share: reading a photograph (or
// a part of it), the band PSNR against the clean photograph, and medians.
#include "core/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// A photograph, or a part of it given as PHOTO@WxH+X+Y (a patch of sky, say), in 24 bits (gray
// photographs come as palette pictures). Exits the program when it cannot be read.
inline CxImage LoadPhotograph(const std::string& argument) {
    const std::size_t at = argument.find('@');
    CxImage photograph;
    int width = 0, height = 0, left = 0, top = 0;
    if (!photograph.LoadFile(argument.substr(0, at)) ||
        (at != std::string::npos &&
         (std::sscanf(argument.c_str() + at + 1, "%dx%d+%d+%d", &width, &height, &left, &top) !=
              4 ||
          !photograph.CropTo({left, top, left + width, top + height}, photograph)))) {
        std::fprintf(stderr, "cannot read %s\n", argument.c_str());
        std::exit(1);
    }
    if (photograph.BitsPerPixel() == 24)
        return photograph;
    CxImage colour;
    colour.Create(photograph.Width(), photograph.Height(), 24);
    for (int y = 0; y < photograph.Height(); ++y)
        for (int x = 0; x < photograph.Width(); ++x)
            colour.SetPixel(x, y, photograph.PixelColor(x, y));
    return colour;
}

// The file name of a photograph argument, without its folder.
inline const char* PhotographName(const char* argument) {
    const char* slash = std::strrchr(argument, '/');
    return slash ? slash + 1 : argument;
}

// The PSNR over the pixels within 6 of the wire (`distance`, row by row, top-down).
inline double BandPsnr(const CxImage& result, const CxImage& clean,
                       const std::vector<double>& distance) {
    double sum = 0;
    long count = 0;
    const int width = clean.Width();
    for (int y = 0; y < clean.Height(); ++y)
        for (int x = 0; x < width; ++x) {
            if (distance[static_cast<std::size_t>(y) * width + x] > 6.0)
                continue;
            const Rgba a = result.ColourAt({x, y});
            const Rgba b = clean.ColourAt({x, y});
            sum += (a.red - b.red) * (a.red - b.red) + (a.green - b.green) * (a.green - b.green) +
                   (a.blue - b.blue) * (a.blue - b.blue);
            count += 3;
        }
    const double mse = std::max(sum / std::max(count, 1L), 1e-6);
    return 10 * std::log10(255.0 * 255.0 / mse);
}

inline double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}
