#pragma once

// Thin dark wires drawn across pictures, anti-aliased, for the programs that measure how the
// Wire tool finds and removes them: the wire's true centre line, its distance map and the
// drawing.
#include "core/geometry.h"
#include "core/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// A point of a wire's centre line, top-down picture pixels, a pixel's centre at integers.
struct CurvePoint {
    double x, y;
};

// A wire as dense points of its centre line, top-down, x increasing.
struct WireShape {
    std::vector<CurvePoint> curve;
    double width;
    Rgba colour;
    // 0: the wire's edges are sharp, each pixel covered by how much of it the wire crosses;
    // otherwise they fade out as a lens blurs them, over about this many pixels (a Gaussian's
    // spread), the wire keeping its width at half depth.
    double softness = 0.0;
};

// A wire from 8 pixels beyond the left edge to 8 beyond the right, at heights y1 and y2 there,
// hanging `sag` pixels below the straight line in the middle (a parabola), a point every
// quarter pixel across.
inline WireShape SaggingWire(int width, double y1, double y2, double sag, double wireWidth,
                             Rgba colour) {
    WireShape wire;
    wire.width = wireWidth;
    wire.colour = colour;
    for (double x = -8; x <= width + 8; x += 0.25) {
        const double f = x / width;
        wire.curve.push_back({x, y1 + (y2 - y1) * f + sag * 4 * f * (1 - f)});
    }
    return wire;
}

// A wire from the left edge to the right: straight or sagging (half of them), 1 to 3 pixels
// wide, nearly black to dark gray, slightly bluish.
inline WireShape RandomWire(int width, int height, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double y1 = height * (0.1 + 0.8 * unit(random));
    const double y2 =
        std::clamp(y1 + (unit(random) - 0.5) * 0.8 * width, 0.05 * height, 0.95 * height);
    const double sag = unit(random) < 0.5 ? 0.0 : unit(random) * 0.04 * width;
    const double widths[] = {1.0, 1.5, 2.0, 3.0};
    const double wireWidth = widths[random() % 4];
    const auto shade = static_cast<std::uint8_t>(15 + random() % 50);
    const Rgba colour{shade, static_cast<std::uint8_t>(shade + random() % 6),
                      static_cast<std::uint8_t>(shade + random() % 10), 255};
    return SaggingWire(width, y1, y2, sag, wireWidth, colour);
}

// Distance from each pixel (row by row, top-down) to the points of `curve`, up to `reach`
// (beyond that, reach + 1).
inline std::vector<double> DistanceToCurve(const std::vector<CurvePoint>& curve, int width,
                                           int height, double reach) {
    std::vector<double> distance(static_cast<std::size_t>(width) * height, reach + 1);
    const int r = static_cast<int>(std::ceil(reach));
    for (const CurvePoint p : curve) {
        for (int y = int(p.y) - r; y <= int(p.y) + r + 1; ++y) {
            for (int x = int(p.x) - r; x <= int(p.x) + r + 1; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                double& d = distance[static_cast<std::size_t>(y) * width + x];
                d = std::min(d, std::hypot(x - p.x, y - p.y));
            }
        }
    }
    return distance;
}

inline std::vector<double> DistanceToWire(const WireShape& wire, int width, int height,
                                          double reach) {
    return DistanceToCurve(wire.curve, width, height, reach);
}

// The clean picture (24 bits) with the wire drawn over it: each pixel takes the wire's colour
// in proportion to how much of it the wire covers, judged from its distance to the centre
// line (DistanceToWire, reach at least width/2 + 1, or + 3 softnesses for a soft wire).
// `trueMask` gets 255 on every pixel the wire touches.
inline CxImage DrawWire(const CxImage& clean, const WireShape& wire,
                        const std::vector<double>& distance, std::vector<std::uint8_t>& trueMask) {
    CxImage wired;
    wired.CopyFrom(clean);
    const int width = clean.Width();
    trueMask.assign(distance.size(), 0);
    for (int y = 0; y < clean.Height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const double cover =
                wire.softness > 0.0
                    ? 0.5 * std::erfc((distance[i] - wire.width / 2) / (1.4142 * wire.softness))
                    : std::clamp(wire.width / 2 + 0.5 - distance[i], 0.0, 1.0);
            // A soft wire's faint tail is left out where it would not change a level.
            if (cover <= (wire.softness > 0.0 ? 0.02 : 0.0))
                continue;
            trueMask[i] = 255;
            const Rgba c = clean.ColourAt({x, y});
            auto mix = [cover](int from, int to) {
                return static_cast<std::uint8_t>(std::lround(from + cover * (to - from)));
            };
            wired.SetColourAt({x, y}, {mix(c.red, wire.colour.red), mix(c.green, wire.colour.green),
                                       mix(c.blue, wire.colour.blue), 255});
        }
    }
    return wired;
}

inline Point Rounded(CurvePoint p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

// The pixels a stroke along `points` (anything with x and y, top-down) passes: the points
// rounded, those on a picture of this size, each once, in order.
template <typename Points>
std::vector<Point> PixelsAlong(const Points& points, int width, int height) {
    std::vector<Point> pixels;
    for (const auto& p : points) {
        const Point pixel = Rounded({p.x, p.y});
        if (pixel.x < 0 || pixel.y < 0 || pixel.x >= width || pixel.y >= height)
            continue;
        if (pixels.empty() || pixels.back() != pixel)
            pixels.push_back(pixel);
    }
    return pixels;
}
