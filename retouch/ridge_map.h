#pragma once

#include "core/geometry.h"
#include "core/image.h"

#include <memory>
#include <vector>

// How much each pixel looks like the middle of a thin line, and which way the line runs: the
// Hessian of each colour's values at three scales (wires of about 1 to 8 pixels), the strongest
// of the colours, strongest where the curvature across the line is high and along it low, less
// where the values slope (beside an edge, which the curvature alone takes for a line). Measured
// by tiles, when a
// pixel of a tile is first asked for, so that the cost follows what is read, not the picture.
// Beyond the picture's edge the edge pixels repeat.

// A dark line on a lighter background, or a light one on a darker background.
enum class LinePolarity { Dark, Light };

struct RidgeSample {
    // The line measure, in gray levels of contrast (0 where nothing looks like a line).
    float strength = 0;
    // s² / (1 + s²), s the strength over a faint wire's: 0 on a plain background, near 1 on a
    // wire.
    float likeness = 0;
    // likeness * (cos 2θ, sin 2θ), θ the line's direction (x right, y down).
    float alongCos = 0;
    float alongSin = 0;
};

// The likeness a line measure gives: s² / (1 + s²), s the strength over a faint wire's.
float LineLikeness(float strength);

// How far a direction is from the line's, weighted by the likeness: sin² of the angle between
// them times the likeness, from cos 2φ and sin 2φ of the direction φ.
inline float WeightedMisalignment(const RidgeSample& r, float cos2, float sin2) {
    return 0.5F * (r.likeness - r.alongCos * cos2 - r.alongSin * sin2);
}

class RidgeMap {
public:
    static constexpr int kTile = 64;

    RidgeMap(const CxImage& picture, LinePolarity polarity);
    ~RidgeMap();
    RidgeMap(RidgeMap&&) noexcept;

    LinePolarity Polarity() const { return polarity_; }
    const CxImage& Picture() const { return picture_; }
    // `p` must lie on the picture.
    const RidgeSample& At(Point p);
    // The strength between pixels, bilinear; outside the picture, that of the nearest pixel.
    float StrengthAt(double x, double y);
    // How many tiles have been measured.
    std::size_t MeasuredTiles() const { return measured_; }

private:
    struct Tile;
    Tile& TileAt(int column, int row);

    const CxImage& picture_;
    LinePolarity polarity_;
    int columns_;
    int rows_;
    std::vector<std::unique_ptr<Tile>> tiles_;
    std::size_t measured_ = 0;
};
