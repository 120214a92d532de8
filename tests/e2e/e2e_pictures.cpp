// The picture work of the end-to-end tests: draws the wire fixtures, finds the picture on a
// screenshot and compares the saved file with the clean photograph. A wire runs from (X1, Y1)
// to (X2, Y2) and sags by SAG pixels at its middle, as a hanging cable does (0: straight).
//   e2e_pictures draw-wire CLEAN OUT X1 Y1 X2 Y2 [SAG]
//   e2e_pictures point-on X1 Y1 X2 Y2 SAG T          prints the wire's pixel at T (0 to 1)
//   e2e_pictures find SCREEN PICTURE                 prints the picture's top-left on screen
//   e2e_pictures shows SCREEN PICTURE LEFT TOP       exit 0 when the screen shows it exactly
//   e2e_pictures differs-at SCREEN PICTURE LEFT TOP X Y   exit 0 when the screen shows
//                                                    another colour at the picture's (X, Y)
//   e2e_pictures check SAVED WIRED CLEAN X1 Y1 X2 Y2 RADIUS   a straight stroke
//   e2e_pictures check-along SAVED WIRED CLEAN X1 Y1 X2 Y2 SAG T1 T2 RADIUS
//                                                    a stroke along the wire from T1 to T2
// Points are top-down picture coordinates. Exit 1 when a check fails, 2 on bad arguments.
#include "core/image.h"
#include "core/image_save.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Wire {
    double x1, y1, x2, y2, sag;

    // The point at `t`: the chord's, lowered by the parabola that is `sag` at its middle.
    double X(double t) const { return x1 + t * (x2 - x1); }
    double Y(double t) const { return y1 + t * (y2 - y1) + 4 * sag * t * (1 - t); }
};

// How near each pixel lies to a stretch of a wire, out to `reach`: the distance to its nearest
// point and how far along the stretch that point is. Measured against points a twentieth of a
// pixel apart, so within that of the exact distance.
class Nearness {
public:
    Nearness(int width, int height, const Wire& wire, double from, double to, double reach)
        : width_(width), height_(height), distance_(static_cast<std::size_t>(width) * height, kFar),
          along_(static_cast<std::size_t>(width) * height, 0.0) {
        // More than the wire's length (|dY/dt| stays within |y2 - y1| + 4 |sag|), so that the
        // points lie a twentieth of a pixel apart at most.
        const double longest =
            std::abs(wire.x2 - wire.x1) + std::abs(wire.y2 - wire.y1) + 4 * std::abs(wire.sag);
        const int steps = 1 + static_cast<int>(std::ceil(20 * longest * (to - from)));
        double x = wire.X(from);
        double y = wire.Y(from);
        for (int i = 0; i <= steps; ++i) {
            const double t = from + (to - from) * i / steps;
            length_ += std::hypot(wire.X(t) - x, wire.Y(t) - y);
            x = wire.X(t);
            y = wire.Y(t);
            Mark(x, y, reach);
        }
    }

    // kFar beyond the reach.
    double Distance(int x, int y) const { return distance_[Index(x, y)]; }
    double Along(int x, int y) const { return along_[Index(x, y)]; }
    double Length() const { return length_; }

    static constexpr double kFar = std::numeric_limits<double>::infinity();

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    void Mark(double x, double y, double reach) {
        const int left = std::max(0, static_cast<int>(std::floor(x - reach)));
        const int right = std::min(width_ - 1, static_cast<int>(std::ceil(x + reach)));
        const int top = std::max(0, static_cast<int>(std::floor(y - reach)));
        const int bottom = std::min(height_ - 1, static_cast<int>(std::ceil(y + reach)));
        for (int py = top; py <= bottom; ++py) {
            for (int px = left; px <= right; ++px) {
                const double d = std::hypot(px - x, py - y);
                if (d <= reach && d < distance_[Index(px, py)]) {
                    distance_[Index(px, py)] = d;
                    along_[Index(px, py)] = length_;
                }
            }
        }
    }

    int width_;
    int height_;
    std::vector<double> distance_;
    std::vector<double> along_;
    double length_ = 0;
};

bool Load(const char* path, CxImage& picture) {
    if (picture.LoadFile(path) && picture.BitsPerPixel() == 24)
        return true;
    std::fprintf(stderr, "e2e_pictures: cannot read %s as a 24-bit picture\n", path);
    return false;
}

int ColourDistance(Rgba a, Rgba b) {
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// The wire of the four arguments from `arguments`, straight.
Wire StraightFrom(char** arguments) {
    return {std::atof(arguments[0]), std::atof(arguments[1]), std::atof(arguments[2]),
            std::atof(arguments[3]), 0.0};
}

Wire SaggingFrom(char** arguments) {
    Wire wire = StraightFrom(arguments);
    wire.sag = std::atof(arguments[4]);
    return wire;
}

// A dark cable about 3 pixels wide with softened edges, as a photographed wire looks.
int DrawWire(const char* cleanPath, const char* outPath, const Wire& wire) {
    CxImage picture;
    if (!Load(cleanPath, picture))
        return 1;
    const Nearness near(picture.Width(), picture.Height(), wire, 0.0, 1.0, 2.0);
    const Rgba cable{30, 28, 26, 255};
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const double cover = std::clamp(2.0 - near.Distance(x, y), 0.0, 1.0);
            if (cover == 0.0)
                continue;
            const Rgba sky = picture.ColourAt({x, y});
            const auto mix = [cover](int from, int to) {
                return static_cast<std::uint8_t>(std::lround(from + cover * (to - from)));
            };
            picture.SetColourAt({x, y}, {mix(sky.red, cable.red), mix(sky.green, cable.green),
                                         mix(sky.blue, cable.blue), 255});
        }
    }
    std::string error;
    if (!SaveImageFile(picture, outPath, ImageFormat::Png, SaveOptions{}, error)) {
        std::fprintf(stderr, "e2e_pictures: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

bool Shows(const CxImage& screen, const CxImage& picture, int left, int top) {
    if (left < 0 || top < 0 || left + picture.Width() > screen.Width() ||
        top + picture.Height() > screen.Height())
        return false;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (screen.ColourAt({left + x, top + y}) != picture.ColourAt({x, y}))
                return false;
    return true;
}

bool DiffersAt(const CxImage& screen, const CxImage& picture, int left, int top, int x, int y) {
    const int sx = left + x;
    const int sy = top + y;
    return x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height() && sx < screen.Width() &&
           sy < screen.Height() && screen.ColourAt({sx, sy}) != picture.ColourAt({x, y});
}

// The picture at zoom 1 is drawn pixel for pixel, so its top-left corner is where a whole row
// of it matches.
int Find(const CxImage& screen, const CxImage& picture) {
    const int row = picture.Height() / 3;
    for (int top = 0; top + picture.Height() <= screen.Height(); ++top) {
        for (int left = 0; left + picture.Width() <= screen.Width(); ++left) {
            bool match = true;
            for (int x = 0; x < picture.Width() && match; x += 7)
                match = screen.ColourAt({left + x, top + row}) == picture.ColourAt({x, row});
            if (match && Shows(screen, picture, left, top)) {
                std::printf("%d %d\n", left, top);
                return 0;
            }
        }
    }
    return 1;
}

int PointOn(const Wire& wire, double t) {
    std::printf("%ld %ld\n", std::lround(wire.X(t)), std::lround(wire.Y(t)));
    return 0;
}

// The saved picture differs from the wired one only within `radius` of the stroke, the wire
// from `from` to `to`, and along the stroke (away from its ends) the wire is gone: its pixels
// are back near the clean photograph.
int Check(const CxImage& saved, const CxImage& wired, const CxImage& clean, const Wire& wire,
          double from, double to, double radius) {
    if (saved.Width() != clean.Width() || saved.Height() != clean.Height()) {
        std::fprintf(stderr, "e2e_pictures: the saved picture has another size\n");
        return 1;
    }
    const Nearness stroke(saved.Width(), saved.Height(), wire, from, to, radius + 1);
    long outside = 0;
    long wirePixels = 0;
    double errorBefore = 0;
    double errorAfter = 0;
    int worst = 0;
    for (int y = 0; y < saved.Height(); ++y) {
        for (int x = 0; x < saved.Width(); ++x) {
            const Rgba now = saved.ColourAt({x, y});
            if (now != wired.ColourAt({x, y}) && stroke.Distance(x, y) > radius)
                ++outside;
            const double along = stroke.Along(x, y);
            const bool covered =
                stroke.Distance(x, y) <= 2 && along > radius && along < stroke.Length() - radius;
            if (!covered || wired.ColourAt({x, y}) == clean.ColourAt({x, y}))
                continue;
            ++wirePixels;
            errorBefore += ColourDistance(wired.ColourAt({x, y}), clean.ColourAt({x, y}));
            const int error = ColourDistance(now, clean.ColourAt({x, y}));
            errorAfter += error;
            worst = std::max(worst, error);
        }
    }
    if (wirePixels == 0) {
        std::fprintf(stderr, "e2e_pictures: no wire pixels along the stroke\n");
        return 1;
    }
    errorBefore /= wirePixels;
    errorAfter /= wirePixels;
    std::printf("changed outside the stroke: %ld pixels; wire pixels: %ld, mean error %.1f "
                "before, %.1f after, largest %d\n",
                outside, wirePixels, errorBefore, errorAfter, worst);
    return outside == 0 && errorAfter < 8 && errorAfter < errorBefore / 4 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    CxImage a, b, c;
    if (command == "draw-wire" && (argc == 8 || argc == 9))
        return DrawWire(argv[2], argv[3],
                        argc == 9 ? SaggingFrom(argv + 4) : StraightFrom(argv + 4));
    if (command == "point-on" && argc == 8)
        return PointOn(SaggingFrom(argv + 2), std::atof(argv[7]));
    if (command == "find" && argc == 4)
        return Load(argv[2], a) && Load(argv[3], b) ? Find(a, b) : 1;
    if (command == "shows" && argc == 6)
        return Load(argv[2], a) && Load(argv[3], b) &&
                       Shows(a, b, std::atoi(argv[4]), std::atoi(argv[5]))
                   ? 0
                   : 1;
    if (command == "differs-at" && argc == 8)
        return Load(argv[2], a) && Load(argv[3], b) &&
                       DiffersAt(a, b, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                                 std::atoi(argv[7]))
                   ? 0
                   : 1;
    if (command == "check" && argc == 10)
        return Load(argv[2], a) && Load(argv[3], b) && Load(argv[4], c)
                   ? Check(a, b, c, StraightFrom(argv + 5), 0.0, 1.0, std::atof(argv[9]))
                   : 1;
    if (command == "check-along" && argc == 13)
        return Load(argv[2], a) && Load(argv[3], b) && Load(argv[4], c)
                   ? Check(a, b, c, SaggingFrom(argv + 5), std::atof(argv[10]), std::atof(argv[11]),
                           std::atof(argv[12]))
                   : 1;
    std::fprintf(stderr, "usage: e2e_pictures "
                         "draw-wire|point-on|find|shows|differs-at|check|check-along ...\n");
    return 2;
}
