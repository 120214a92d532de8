#include "view/pixel_grid.h"

#include "view/view_coordinates.h"

#include <vector>

namespace {

std::uint32_t HalfwayToGray(std::uint32_t pixel) {
    return ((pixel >> 1) & 0x007f7f7fu) + 0xff404040u;
}

// Calls `line` with each block edge in [from, to), relative to `from`.
template <typename Line> void EachEdge(int from, int to, double zoom, Line line) {
    for (int i = TruncateToInt(from / zoom);; ++i) {
        const int edge = TruncateToInt(i * zoom);
        if (edge >= to) {
            break;
        }
        if (edge >= from) {
            line(edge - from);
        }
    }
}

} // namespace

void DrawPixelGrid(std::uint32_t* pixels, std::int64_t stride, Rect display, double zoom) {
    std::vector<char> edgeRow(static_cast<std::size_t>(display.Height()), 0);
    EachEdge(display.top, display.bottom, zoom, [&](int y) {
        edgeRow[static_cast<std::size_t>(y)] = 1;
        std::uint32_t* row = pixels + y * stride;
        for (int x = 0; x < display.Width(); ++x) {
            row[x] = HalfwayToGray(row[x]);
        }
    });
    // Where the lines cross, the pixel has its share of gray already.
    EachEdge(display.left, display.right, zoom, [&](int x) {
        for (int y = 0; y < display.Height(); ++y) {
            if (!edgeRow[static_cast<std::size_t>(y)]) {
                pixels[y * stride + x] = HalfwayToGray(pixels[y * stride + x]);
            }
        }
    });
}
