#pragma once

#include "core/image.h"

#include <cstdint>

// A soft gradient crossed by a horizontal wire two pixels wide, its upper row at `wireRow`
// (top-down): what the Wire benchmarks drag along.
inline CxImage WiredPicture(int width, int height, int wireRow) {
    CxImage picture;
    picture.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.TopDownRow(y);
        const bool wire = y == wireRow || y == wireRow + 1;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = wire ? 30 : static_cast<std::uint8_t>(150 + x % 50);
            row[3 * x + 1] = wire ? 30 : static_cast<std::uint8_t>(120 + y % 40);
            row[3 * x + 2] = wire ? 30 : 90;
        }
    }
    return picture;
}
