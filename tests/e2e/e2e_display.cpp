// The end-to-end tests' checks of what the screen shows of a picture, from a screenshot:
//   e2e_display reduced SCREEN PICTURE ZOOM X1 Y1 X2 Y2 SAG
//       below zoom 1: the picture, framed in pure magenta, is found by its frame and compared
//       with its area-averaged reduction at ZOOM, worked out here in floating point: the band
//       PSNR along the wire (X1, Y1)-(X2, Y2) sagging by SAG must be at least 30 dB, and in 95 %
//       of the columns the wire crosses it must keep half the contrast it has in the reduction
//       (ZOOM 0: fitted, the zoom taken from the frame's size)
//   e2e_display zoomed SCREEN PICTURE K     the picture, each pixel a K x K block, exactly
//   e2e_display gridded SCREEN PICTURE K    the same with the pixel grid over it: each block's
//                                           left and top edge drawn in another colour
//   e2e_display near SCREEN PICTURE         the picture at zoom 1 within a mean colour difference
//                                           of 2 levels
//   e2e_display screen-profile ICC          makes the ICC file the profile of the X screen in
//                                           DISPLAY, as colour management tools publish one
// Points are top-down picture coordinates. Exit 1 when a check fails, 2 on bad arguments.
#include "core/image.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool Load(const char* path, CxImage& picture) {
    if (picture.LoadFile(path) && picture.BitsPerPixel() == 24)
        return true;
    std::fprintf(stderr, "e2e_display: cannot read %s as a 24-bit picture\n", path);
    return false;
}

int Channel(Rgba c, int channel) {
    return channel == 0 ? c.red : channel == 1 ? c.green : c.blue;
}

// Three float planes of a picture's area means at a zoom.
struct Reduction {
    int width = 0;
    int height = 0;
    std::vector<double> values; // (y * width + x) * 3 + channel

    double At(int x, int y, int channel) const {
        return values[(static_cast<std::size_t>(y) * width + x) * 3 + channel];
    }
};

// The weights of source pixels [i / zoom, (i + 1) / zoom) for display index i: separable, so the
// reduction is one pass across and one down.
std::vector<std::vector<std::pair<int, double>>> Weights(int size, int reduced, double zoom) {
    std::vector<std::vector<std::pair<int, double>>> weights(reduced);
    for (int i = 0; i < reduced; ++i) {
        const double begin = i / zoom;
        const double end = std::min((i + 1) / zoom, static_cast<double>(size));
        for (int s = static_cast<int>(begin); s < std::ceil(end); ++s) {
            const double cover = std::min(end, s + 1.0) - std::max(begin, double(s));
            weights[i].push_back({s, cover / (end - begin)});
        }
    }
    return weights;
}

Reduction Reduce(const CxImage& picture, double zoom) {
    Reduction r;
    r.width = static_cast<int>(picture.Width() * zoom);
    r.height = static_cast<int>(picture.Height() * zoom);
    const auto across = Weights(picture.Width(), r.width, zoom);
    const auto down = Weights(picture.Height(), r.height, zoom);
    std::vector<double> rows(static_cast<std::size_t>(picture.Height()) * r.width * 3);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < r.width; ++x)
            for (const auto& [s, w] : across[x])
                for (int c = 0; c < 3; ++c)
                    rows[(static_cast<std::size_t>(y) * r.width + x) * 3 + c] +=
                        w * Channel(picture.ColourAt({s, y}), c);
    r.values.assign(static_cast<std::size_t>(r.width) * r.height * 3, 0.0);
    for (int y = 0; y < r.height; ++y)
        for (const auto& [s, w] : down[y])
            for (int i = 0; i < r.width * 3; ++i)
                r.values[static_cast<std::size_t>(y) * r.width * 3 + i] +=
                    w * rows[static_cast<std::size_t>(s) * r.width * 3 + i];
    return r;
}

// The bounding box of the pure magenta pixels: the frame of the picture's display.
bool FindFrame(const CxImage& screen, int& left, int& top, int& right, int& bottom) {
    left = screen.Width(), top = screen.Height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.ColourAt({x, y}) == Rgba{255, 0, 255, 255}) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right >= 0;
}

int CheckReduced(const CxImage& screen, const CxImage& picture, double zoom, double x1, double y1,
                 double x2, double y2, double sag) {
    int left, top, right, bottom;
    const bool framed = FindFrame(screen, left, top, right, bottom);
    if (zoom <= 0 && framed) {
        // Fitted: the side that fills the window gives the zoom.
        zoom = std::max(static_cast<double>(right - left + 1) / picture.Width(),
                        static_cast<double>(bottom - top + 1) / picture.Height());
    }
    const Reduction reference = Reduce(picture, zoom);
    if (!framed || right - left + 1 != reference.width || bottom - top + 1 != reference.height) {
        std::fprintf(stderr, "e2e_display: no picture of %d x %d framed on the screen\n",
                     reference.width, reference.height);
        return 1;
    }
    // The wire's centre row in each display column, from points a tenth of a column apart;
    // a picture pixel's centre p lies at display (p + 0.5) zoom - 0.5.
    std::vector<double> wireRow(reference.width, -1.0);
    const int steps = static_cast<int>(10 * std::abs(x2 - x1) * zoom) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = (x1 + t * (x2 - x1) + 0.5) * zoom - 0.5;
        const double y = (y1 + t * (y2 - y1) + 4 * sag * t * (1 - t) + 0.5) * zoom - 0.5;
        const int column = static_cast<int>(std::lround(x));
        if (column >= 0 && column < reference.width)
            wireRow[column] = y;
    }
    constexpr int kBand = 4;
    double squared = 0;
    long samples = 0;
    int columns = 0;
    int kept = 0;
    for (int x = 0; x < reference.width; ++x) {
        if (wireRow[x] < 0)
            continue;
        const int from = std::max(0, static_cast<int>(std::floor(wireRow[x])) - kBand);
        const int to =
            std::min(reference.height - 1, static_cast<int>(std::ceil(wireRow[x])) + kBand);
        double referenceLow = 255, referenceHigh = 0, shownLow = 255, shownHigh = 0;
        for (int y = from; y <= to; ++y) {
            const Rgba shown = screen.ColourAt({left + x, top + y});
            for (int c = 0; c < 3; ++c) {
                const double d = Channel(shown, c) - reference.At(x, y, c);
                squared += d * d;
                ++samples;
            }
            referenceLow = std::min(referenceLow, reference.At(x, y, 1));
            referenceHigh = std::max(referenceHigh, reference.At(x, y, 1));
            shownLow = std::min(shownLow, double(screen.ColourAt({left + x, top + y}).green));
            shownHigh = std::max(shownHigh, double(screen.ColourAt({left + x, top + y}).green));
        }
        // Columns where the wire stands out of its background in the reduction.
        if (referenceHigh - referenceLow >= 10) {
            ++columns;
            kept += shownHigh - shownLow >= 0.5 * (referenceHigh - referenceLow);
        }
    }
    const double psnr = 10 * std::log10(255.0 * 255.0 / std::max(squared / samples, 1e-9));
    const double share = columns > 0 ? static_cast<double>(kept) / columns : 0.0;
    std::printf("zoom %.3g: picture at %d, %d on the screen, band PSNR %.1f dB, the wire keeps "
                "half its contrast in %d of %d columns\n",
                zoom, left, top, psnr, kept, columns);
    return psnr >= 30 && columns > 0 && share >= 0.95 ? 0 : 1;
}

// Where each picture pixel is a k x k block of the screen: found by the middle row, then
// checked whole.
int FindZoomed(const CxImage& screen, const CxImage& picture, int k) {
    const int width = k * picture.Width(), height = k * picture.Height();
    const auto shown = [&](int left, int top, int x, int y) {
        return screen.ColourAt({left + x, top + y}) == picture.ColourAt({x / k, y / k});
    };
    const int row = height / 3;
    for (int top = 0; top + height <= screen.Height(); ++top) {
        for (int left = 0; left + width <= screen.Width(); ++left) {
            bool match = true;
            for (int x = 0; x < width && match; x += 5)
                match = shown(left, top, x, row);
            for (int y = 0; y < height && match; ++y)
                for (int x = 0; x < width && match; ++x)
                    match = shown(left, top, x, y);
            if (match) {
                std::printf("%d %d\n", left, top);
                return 0;
            }
        }
    }
    return 1;
}

// Where each picture pixel is a k x k block with the pixel grid over it: the block's inside
// exactly the pixel's colour, and its left and top edge of another colour wherever the pixel's
// colour is not near the lines' mid gray.
int FindGridded(const CxImage& screen, const CxImage& picture, int k) {
    const int width = k * picture.Width(), height = k * picture.Height();
    const auto inside = [&](int left, int top, int x, int y) {
        return screen.ColourAt({left + x, top + y}) == picture.ColourAt({x / k, y / k});
    };
    const int row = height / 3 + k / 2;
    for (int top = 0; top + height <= screen.Height(); ++top) {
        for (int left = 0; left + width <= screen.Width(); ++left) {
            bool match = true;
            for (int x = k / 2; x < width && match; x += k)
                match = inside(left, top, x, row);
            for (int y = 0; y < height && match; ++y)
                for (int x = 0; x < width && match; ++x)
                    match = x % k == 0 || y % k == 0 || inside(left, top, x, y);
            if (!match)
                continue;
            long edges = 0, lined = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const Rgba c = picture.ColourAt({x / k, y / k});
                    const bool gray = std::abs(c.red - 128) <= 8 && std::abs(c.green - 128) <= 8 &&
                                      std::abs(c.blue - 128) <= 8;
                    if ((x % k == 0 || y % k == 0) && !gray) {
                        ++edges;
                        lined += screen.ColourAt({left + x, top + y}) != c;
                    }
                }
            std::printf("picture at %d, %d: %ld of %ld grid pixels drawn\n", left, top, lined,
                        edges);
            return edges > 0 && lined >= 0.95 * edges ? 0 : 1;
        }
    }
    std::fprintf(stderr, "e2e_display: no picture with a pixel grid on the screen\n");
    return 1;
}

// The picture at zoom 1 where its middle row comes within 8 levels everywhere, and the mean
// colour difference there over the whole picture.
int FindNear(const CxImage& screen, const CxImage& picture) {
    const int row = picture.Height() / 2;
    const auto near = [](Rgba a, Rgba b) {
        return std::abs(a.red - b.red) <= 8 && std::abs(a.green - b.green) <= 8 &&
               std::abs(a.blue - b.blue) <= 8;
    };
    for (int top = 0; top + picture.Height() <= screen.Height(); ++top) {
        for (int left = 0; left + picture.Width() <= screen.Width(); ++left) {
            bool match = true;
            for (int x = 0; x < picture.Width() && match; x += 3)
                match = near(screen.ColourAt({left + x, top + row}), picture.ColourAt({x, row}));
            if (!match)
                continue;
            double difference = 0;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    for (int c = 0; c < 3; ++c)
                        difference += std::abs(Channel(screen.ColourAt({left + x, top + y}), c) -
                                               Channel(picture.ColourAt({x, y}), c));
            difference /= 3.0 * picture.Width() * picture.Height();
            std::printf("picture at %d, %d: mean colour difference %.2f levels\n", left, top,
                        difference);
            return difference <= 2.0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "e2e_display: the picture is not on the screen\n");
    return 1;
}

// The file's bytes as the root window's _ICC_PROFILE.
int SetScreenProfile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (bytes.empty() || xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "e2e_display: no profile in %s or no display\n", path);
        xcb_disconnect(connection);
        return 1;
    }
    static constexpr char kName[] = "_ICC_PROFILE";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atom->atom,
                        XCB_ATOM_CARDINAL, 8, static_cast<std::uint32_t>(bytes.size()),
                        bytes.data());
    std::free(atom);
    // A round trip before leaving: the server may close a connection that hangs up before it
    // has read the change.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "screen-profile" && argc == 3)
        return SetScreenProfile(argv[2]);
    CxImage screen, picture;
    if (argc < 4 || !Load(argv[2], screen) || !Load(argv[3], picture))
        return 2;
    if (command == "reduced" && argc == 10)
        return CheckReduced(screen, picture, std::atof(argv[4]), std::atof(argv[5]),
                            std::atof(argv[6]), std::atof(argv[7]), std::atof(argv[8]),
                            std::atof(argv[9]));
    if (command == "zoomed" && argc == 5)
        return FindZoomed(screen, picture, std::atoi(argv[4]));
    if (command == "gridded" && argc == 5)
        return FindGridded(screen, picture, std::atoi(argv[4]));
    if (command == "near" && argc == 4)
        return FindNear(screen, picture);
    std::fprintf(stderr, "usage: e2e_display reduced|zoomed|gridded|near SCREEN PICTURE ... | "
                         "screen-profile ICC\n");
    return 2;
}
