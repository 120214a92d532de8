#include "retouch/refined_wire_removal.h"

#include "retouch/pixel_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// How far across a wire the valley probes look on each side: wires up to about 7 pixels wide.
constexpr int kReach = 4;
// Normal angles the line search tries over half a turn (1.875 degrees apart).
constexpr int kAngles = 96;
// A valley's own direction is known to about 20 degrees: it votes for the angles this near.
constexpr int kAngleSpread = 11;
// With the stroke's direction known, the wire is taken within 15 degrees of it.
constexpr int kStrokeSpread = 8;
// The cross profile reaches this far from the wire's centre on each side.
constexpr int kAcross = 6;
// A wire shows along at least this share of its run through the patch.
constexpr float kShowing = 0.5f;
// How much wider than the wire's half-depth edge the fill always reaches, and how much
// farther it goes into the soft edge where a pixel is darker than the background.
constexpr float kEdge = 0.0f;
constexpr float kSoftEdge = 0.5f;
// The background is read this far beyond the fill.
constexpr float kGap = 0.5f;

// A pixel's channels and its value (the largest channel: a dark wire across a coloured sky
// shows in it where a gray level would hide it), as floats for sampling between pixels.
struct Texel {
    float red, green, blue, value;
};

Texel operator+(Texel a, Texel b) {
    return {a.red + b.red, a.green + b.green, a.blue + b.blue, a.value + b.value};
}
Texel operator-(Texel a, Texel b) {
    return {a.red - b.red, a.green - b.green, a.blue - b.blue, a.value - b.value};
}
Texel operator*(float f, Texel a) {
    return {f * a.red, f * a.green, f * a.blue, f * a.value};
}

// The patch, row 0 at the bottom, and its values alone for the detection's loops.
struct Planes {
    int side = 0;
    std::vector<Texel> texels;
    std::vector<float> values;

    float Value(int x, int y) const { return values[static_cast<std::size_t>(y) * side + x]; }

    // Bilinear, clamped into the patch.
    Texel Sample(float x, float y) const {
        const auto [x0, y0, fx, fy] = Corner(x, y);
        const Texel* row = texels.data() + static_cast<std::size_t>(y0) * side + x0;
        const Texel bottom = row[0] + fx * (row[1] - row[0]);
        const Texel top = row[side] + fx * (row[side + 1] - row[side]);
        return bottom + fy * (top - bottom);
    }
    float SampleValue(float x, float y) const {
        const auto [x0, y0, fx, fy] = Corner(x, y);
        const float* row = values.data() + static_cast<std::size_t>(y0) * side + x0;
        const float bottom = row[0] + fx * (row[1] - row[0]);
        const float top = row[side] + fx * (row[side + 1] - row[side]);
        return bottom + fy * (top - bottom);
    }

private:
    struct Cell {
        int x0, y0;
        float fx, fy;
    };
    Cell Corner(float x, float y) const {
        x = std::clamp(x, 0.0f, side - 1.001f);
        y = std::clamp(y, 0.0f, side - 1.001f);
        const int x0 = static_cast<int>(x);
        const int y0 = static_cast<int>(y);
        return {x0, y0, x - x0, y - y0};
    }
};

Planes ReadPlanes(const CxImage& patch) {
    const PixelBuffer pixels = ReadPixels(patch);
    Planes planes;
    planes.side = pixels.width;
    planes.texels.reserve(pixels.colours.size());
    planes.values.reserve(pixels.colours.size());
    for (const Rgba c : pixels.colours) {
        const float value = std::max({c.red, c.green, c.blue});
        planes.texels.push_back({float(c.red), float(c.green), float(c.blue), value});
        planes.values.push_back(value);
    }
    return planes;
}

// The valleys of the value plane: how much darker each pixel is than both of its neighbours
// at the same distance on opposite sides (up to kReach), probed at 0, 90, 45 and 135 degrees.
// High in the middle of a thin dark line; near zero on an edge, where one side is as dark as
// the pixel. Cells nearer than kReach to the patch's edge stay 0.
struct Valleys {
    int side = 0;
    std::array<std::vector<float>, 4> probes; // per direction, never below 0
    std::vector<float> strength;              // the best probe

    std::size_t Cells() const { return strength.size(); }
    // The angle of the direction across the valley, 0..pi: the probe along a line finds no
    // valley, so the four probes weighed as a doubled angle point across it.
    float Across(std::size_t cell) const {
        return 0.5f *
                   FastAtan2(probes[2][cell] - probes[3][cell], probes[0][cell] - probes[1][cell]) +
               (probes[2][cell] < probes[3][cell] ? std::numbers::pi_v<float> : 0.0f);
    }

    // atan2 to about 0.3 degrees, well within an angle step.
    static float FastAtan2(float y, float x) {
        const float ax = std::abs(x), ay = std::abs(y);
        if (ax == 0.0f && ay == 0.0f)
            return 0.0f;
        const float z = std::min(ax, ay) / std::max(ax, ay);
        float angle = z * (0.7853982f + 0.273f * (1.0f - z));
        if (ay > ax)
            angle = 1.5707963f - angle;
        if (x < 0)
            angle = 3.1415927f - angle;
        return y < 0 ? -angle : angle;
    }
};

// One probe direction over one row: the best of min(g[x + k step], g[x - k step]) - g[x]
// over k, kept apart from the other directions so that the loop is vectorized.
void ProbeRow(const float* __restrict g, int first, int last, int step, float* __restrict out) {
    for (int x = first; x <= last; ++x)
        out[x] = 0.0f;
    for (int k = 1; k <= kReach; ++k) {
        const int offset = k * step;
        for (int x = first; x <= last; ++x)
            out[x] = std::max(out[x], std::min(g[x + offset], g[x - offset]) - g[x]);
    }
}

Valleys FindValleys(const Planes& planes) {
    const int side = planes.side;
    const std::size_t cells = static_cast<std::size_t>(side) * side;
    Valleys valleys;
    valleys.side = side;
    for (auto& probe : valleys.probes)
        probe.assign(cells, 0.0f);
    valleys.strength.assign(cells, 0.0f);
    const std::array<int, 4> steps = {1, side, side + 1, side - 1};
    for (int y = kReach; y < side - kReach; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * side;
        for (int d = 0; d < 4; ++d)
            ProbeRow(planes.values.data() + row, kReach, side - 1 - kReach, steps[d],
                     valleys.probes[d].data() + row);
        float* strength = valleys.strength.data() + row;
        for (int x = kReach; x < side - kReach; ++x)
            strength[x] =
                std::max(std::max(valleys.probes[0][row + x], valleys.probes[1][row + x]),
                         std::max(valleys.probes[2][row + x], valleys.probes[3][row + x]));
    }
    return valleys;
}

// The value below which three quarters of the valleys lie, to a gray level: the texture's
// own valleys, which a wire must stand above.
float UpperQuartile(const std::vector<float>& values) {
    std::array<int, 256> counts{};
    for (const float v : values)
        ++counts[static_cast<std::size_t>(std::min(v, 255.0f))];
    const std::size_t wanted = values.size() * 3 / 4;
    std::size_t seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += counts[level];
        if (seen > wanted)
            return static_cast<float>(level);
    }
    return 255.0f;
}

float Median(std::vector<float> values) {
    if (values.empty())
        return 0.0f;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A straight line through the patch: the points p with (p - centre) . normal = offset.
struct Line {
    float nx = 1.0f, ny = 0.0f;
    float offset = 0.0f;
};

// The angle index of a normal, 0..kAngles-1.
int AngleIndex(float angle) {
    const int i = static_cast<int>(angle / std::numbers::pi_v<float> * kAngles + 0.5f);
    return ((i % kAngles) + kAngles) % kAngles;
}

// Distance between two angle indices, half a turn being the same line.
int AngleDistance(int i, int j) {
    const int d = std::abs(i - j) % kAngles;
    return std::min(d, kAngles - d);
}

// The line along which the strongest valleys lie, by a Hough vote: each valley deeper than
// `threshold` votes, by how much deeper, for the lines through it near its own direction.
// Only lines that cross the disc count, those far from the pressed point for less, and with
// the stroke's direction known only those near it.
std::optional<Line> StrongestLine(const Valleys& valleys, float threshold, int discRadius,
                                  StrokeDirection direction) {
    static const auto angles = [] {
        std::array<std::array<float, 2>, kAngles> a{};
        for (int i = 0; i < kAngles; ++i) {
            const double theta = std::numbers::pi * i / kAngles;
            a[i] = {static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta))};
        }
        return a;
    }();
    const int side = valleys.side;
    int hinted = -1;
    if (direction.dx != 0.0f || direction.dy != 0.0f)
        hinted =
            AngleIndex(std::atan2(direction.dy, direction.dx) + 0.5f * std::numbers::pi_v<float>);

    const int centre = side / 2;
    const int bins = side + 3;          // offsets -side/2-1 .. side/2+1, with room either side
    const float zero = bins / 2 + 0.5f; // rounds an offset to its bin
    std::vector<float> votes(static_cast<std::size_t>(kAngles) * bins, 0.0f);
    for (std::size_t cell = 0; cell < valleys.Cells(); ++cell) {
        const float weight = valleys.strength[cell] - threshold;
        if (weight <= 0.0f)
            continue;
        const int own = AngleIndex(valleys.Across(cell));
        if (hinted >= 0 && AngleDistance(own, hinted) > kAngleSpread + kStrokeSpread)
            continue;
        const float dx = static_cast<float>(static_cast<int>(cell % side) - centre);
        const float dy = static_cast<float>(static_cast<int>(cell / side) - centre);
        for (int j = own - kAngleSpread; j <= own + kAngleSpread; ++j) {
            // Past half a turn the normal flips, and so does the offset.
            const int i = (j + kAngles) % kAngles;
            const float sign = (j < 0 || j >= kAngles) ? -1.0f : 1.0f;
            const float rho = sign * (dx * angles[i][0] + dy * angles[i][1]);
            votes[static_cast<std::size_t>(i) * bins + static_cast<int>(rho + zero)] += weight;
        }
    }

    float best = 0.0f;
    Line line;
    const int limit = discRadius + 1;
    const int middle = bins / 2;
    for (int i = 0; i < kAngles; ++i) {
        if (hinted >= 0 && AngleDistance(i, hinted) > kStrokeSpread)
            continue;
        const float* row = votes.data() + static_cast<std::size_t>(i) * bins;
        for (int rho = -limit; rho <= limit; ++rho) {
            const int b = middle + rho;
            const float sum = row[b - 1] + row[b] + row[b + 1];
            const float far = rho / (0.2f * discRadius + 2.0f);
            const float score = sum / (1.0f + far * far);
            if (score > best) {
                best = score;
                const float centroid = (row[b + 1] - row[b - 1]) / sum;
                line = {angles[i][0], angles[i][1], rho + centroid};
            }
        }
    }
    if (best <= 0.0f)
        return std::nullopt;
    return line;
}

// The wire as found: its line, the centre's offset from the line along its length (a
// parabola, for sagging wires and a slightly wrong angle), and the extent of the pixels to
// fill on either side of that centre.
struct Wire {
    Line line;
    float a = 0.0f, b = 0.0f, c = 0.0f; // centre offset at s: a + b s + c s^2
    float left = 0.0f;                  // the wire's edges: from -left ...
    float right = 0.0f;                 // ... to right, across the centre
    float noise = 0.0f;                 // the background's grain, in gray levels

    float CentreAt(float s) const { return a + s * (b + s * c); }
};

// Position of the point at `s` along the line and `t` across it.
struct Frame {
    float cx, cy; // the line's foot from the patch's centre
    float ux, uy; // along
    float nx, ny; // across

    Frame(const Line& line, int side)
        : cx(side / 2 + line.offset * line.nx), cy(side / 2 + line.offset * line.ny), ux(-line.ny),
          uy(line.nx), nx(line.nx), ny(line.ny) {}
    float X(float s, float t) const { return cx + s * ux + t * nx; }
    float Y(float s, float t) const { return cy + s * uy + t * ny; }
};

// Least-squares parabola (or straight line, for short runs) through (s, t) points.
void FitCentre(const std::vector<std::array<float, 2>>& points, bool curved, Wire& wire) {
    // Normal equations on centred powers of s.
    double m[3][4] = {};
    for (const auto& [s, t] : points) {
        const double p[3] = {1.0, s, s * s};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] += p[i] * p[j];
            m[i][3] += p[i] * t;
        }
    }
    const int n = curved ? 3 : 2;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
                pivot = row;
        std::swap(m[col], m[pivot]);
        if (std::abs(m[col][col]) < 1e-9)
            return;
        for (int row = 0; row < n; ++row) {
            if (row == col)
                continue;
            const double f = m[row][col] / m[col][col];
            for (int k = col; k < 4; ++k)
                m[row][k] -= f * m[col][k];
        }
    }
    wire.a = static_cast<float>(m[0][3] / m[0][0]);
    wire.b = static_cast<float>(m[1][3] / m[1][1]);
    wire.c = curved ? static_cast<float>(m[2][3] / m[2][2]) : 0.0f;
}

// The mean profile across the fitted centre, every half pixel, gives the wire's edges (where
// its dip falls to half depth) against the straight background through the profile's ends;
// the second differences along the wire just beyond them give the background's grain. False
// when the mean dip is no deeper than `threshold`.
bool MeasureWidth(const Planes& planes, const Frame& frame, int length, float threshold,
                  Wire& wire) {
    constexpr int kHalfSteps = 2 * kAcross;
    std::array<float, 2 * kHalfSteps + 1> mean{};
    std::vector<float> grain;
    std::array<float, 2> previous{}, beforePrevious{};
    for (int s = -length; s <= length; ++s) {
        const float centre = wire.CentreAt(s);
        for (int h = -kHalfSteps; h <= kHalfSteps; ++h) {
            const float t = centre + 0.5f * h;
            mean[h + kHalfSteps] += planes.SampleValue(frame.X(s, t), frame.Y(s, t));
        }
        const std::array<float, 2> outer = {
            planes.SampleValue(frame.X(s, centre - 5), frame.Y(s, centre - 5)),
            planes.SampleValue(frame.X(s, centre + 5), frame.Y(s, centre + 5))};
        for (int k = 0; k < 2; ++k) {
            if (s >= -length + 2)
                grain.push_back(std::abs(outer[k] - 2 * previous[k] + beforePrevious[k]));
            beforePrevious[k] = previous[k];
            previous[k] = outer[k];
        }
    }
    for (float& value : mean)
        value /= static_cast<float>(2 * length + 1);
    const float outerBefore = (mean[0] + mean[1] + mean[2]) / 3.0f;
    const float outerAfter =
        (mean[2 * kHalfSteps] + mean[2 * kHalfSteps - 1] + mean[2 * kHalfSteps - 2]) / 3.0f;
    auto dip = [&](int h) {
        const float background = outerBefore + (outerAfter - outerBefore) * (h + kHalfSteps - 1) /
                                                   (2.0f * kHalfSteps - 2);
        return background - mean[h + kHalfSteps];
    };
    float deepest = 0.0f;
    for (int h = -2; h <= 2; ++h)
        deepest = std::max(deepest, dip(h));
    // For white grain the median of |second difference| is 0.6745 sqrt(6) sigma.
    wire.noise = Median(std::move(grain)) / 1.652f;
    // A wire stands out of the grain, or there is nothing to remove.
    if (deepest <= std::max(threshold, 2.0f * wire.noise))
        return false;
    auto halfDepth = [&](int direction) {
        float previousDip = deepest;
        for (int h = direction; std::abs(h) < kHalfSteps - 2; h += direction) {
            const float d = dip(h);
            if (d <= 0.5f * deepest)
                return 0.5f * (std::abs(h) - 1 +
                               (previousDip - 0.5f * deepest) / std::max(previousDip - d, 1e-3f));
            previousDip = d;
        }
        return 0.5f * (kHalfSteps - 3);
    };
    wire.left = halfDepth(-1) + kEdge;
    wire.right = halfDepth(1) + kEdge;
    return true;
}

// Follows the line along its length: at each step the darkest point within three pixels
// across it, and how much darker it is than the background on both sides. A wire shows along
// most of its run through the patch with nearly steady darkness; anything else (a dark spot,
// a short twig of texture) is not taken. Then fits the centre's course and measures the
// wire's width and the background's grain.
std::optional<Wire> TraceWire(const Planes& planes, const Line& line, float threshold,
                              int discRadius) {
    const Frame frame(line, planes.side);
    const int length = discRadius + 6;
    const int steps = 2 * length + 1;
    std::vector<std::array<float, 2>> centres;
    std::vector<float> depths;
    for (int s = -length; s <= length; ++s) {
        std::array<float, 2 * kAcross + 1> profile;
        for (int t = -kAcross; t <= kAcross; ++t)
            profile[t + kAcross] = planes.SampleValue(frame.X(s, t), frame.Y(s, t));
        int darkest = kAcross;
        for (int t = -3; t <= 3; ++t)
            if (profile[t + kAcross] < profile[darkest])
                darkest = t + kAcross;
        const float background = std::min(0.5f * (profile[darkest - 3] + profile[0]),
                                          0.5f * (profile[darkest + 3] + profile[2 * kAcross]));
        const float depth = background - profile[darkest];
        if (depth <= threshold)
            continue;
        // Sub-pixel centre from the parabola through the darkest sample and its neighbours.
        const float l = profile[darkest - 1];
        const float m = profile[darkest];
        const float r = profile[darkest + 1];
        const float curvature = l - 2 * m + r;
        const float shift =
            curvature > 0 ? std::clamp(0.5f * (l - r) / curvature, -0.5f, 0.5f) : 0.0f;
        centres.push_back({static_cast<float>(s), darkest - kAcross + shift});
        depths.push_back(depth);
    }
    if (centres.size() < kShowing * steps)
        return std::nullopt;
    const float typical = Median(depths);
    int steady = 0;
    for (const float d : depths)
        steady += d > 0.5f * typical && d < 2.0f * typical;
    if (steady < (kShowing - 0.1f) * steps)
        return std::nullopt;

    Wire wire;
    wire.line = line;
    const bool curved = length >= 12;
    FitCentre(centres, curved, wire);
    // Once more without the points far off the fit: texture beside the wire.
    std::vector<std::array<float, 2>> kept;
    for (const auto& point : centres)
        if (std::abs(point[1] - wire.CentreAt(point[0])) <= 1.5f)
            kept.push_back(point);
    if (kept.size() < (kShowing - 0.1f) * steps)
        return std::nullopt;
    FitCentre(kept, curved, wire);
    if (!MeasureWidth(planes, frame, length, threshold, wire))
        return std::nullopt;
    return wire;
}

std::optional<Wire> FindWire(const Planes& planes, int discRadius, StrokeDirection direction) {
    if (planes.side < 2 * (kReach + kAcross) + 1 || discRadius < 1)
        return std::nullopt;
    const Valleys valleys = FindValleys(planes);
    const float threshold = std::max(UpperQuartile(valleys.strength), 3.0f);
    const auto line = StrongestLine(valleys, threshold, discRadius, direction);
    if (!line)
        return std::nullopt;
    return TraceWire(planes, *line, 0.3f * threshold, discRadius);
}

// The background at a pixel of the wire: read just beyond the fill's reach on both sides,
// along the wire's normal through the pixel and a little along the wire too (which steadies
// it against the grain), and mixed by the pixel's place between them.
class Background {
public:
    Background(const Planes& planes, const Wire& wire)
        : planes_(planes), frame_(wire.line, planes.side), before_(-wire.left - kSoftEdge - kGap),
          after_(wire.right + kSoftEdge + kGap) {}

    const Frame& Along() const { return frame_; }
    // 0 at the side before the wire, 1 at the side after it.
    float Weight(float t) const { return (t - before_) / (after_ - before_); }
    Texel At(int x, int y, float t) const {
        const Texel a = Side(x, y, t, before_);
        return a + Weight(t) * (Side(x, y, t, after_) - a);
    }

private:
    Texel Side(int x, int y, float t, float offset) const {
        const float px = x + (offset - t) * frame_.nx;
        const float py = y + (offset - t) * frame_.ny;
        return 0.25f *
               (2.0f * planes_.Sample(px, py) + planes_.Sample(px + frame_.ux, py + frame_.uy) +
                planes_.Sample(px - frame_.ux, py - frame_.uy));
    }

    const Planes& planes_;
    const Frame frame_;
    const float before_, after_; // where the two sides are read, across the centre
};

// Calls `visit(x, y, t)` for each disc pixel the fill takes, t being its offset across the wire
// from its centre: every pixel between the wire's edges, and those of the soft edges beyond
// them that are darker than the background there.
template <typename Visit>
void ForEachWirePixel(const Planes& planes, const Wire& wire, const Background& background,
                      int discRadius, Visit visit) {
    const Frame& frame = background.Along();
    const int centre = planes.side / 2;
    for (int y = centre - discRadius; y <= centre + discRadius; ++y) {
        for (int x = centre - discRadius; x <= centre + discRadius; ++x) {
            const int dx = x - centre;
            const int dy = y - centre;
            if (dx * dx + dy * dy > discRadius * discRadius)
                continue;
            const float px = x - frame.cx;
            const float py = y - frame.cy;
            const float s = px * frame.ux + py * frame.uy;
            const float t = px * frame.nx + py * frame.ny - wire.CentreAt(s);
            if (t < -wire.left - kSoftEdge || t > wire.right + kSoftEdge)
                continue;
            const bool soft = t < -wire.left || t > wire.right;
            if (soft && background.At(x, y, t).value - planes.Value(x, y) <= wire.noise + 1.0f)
                continue;
            visit(x, y, t);
        }
    }
}

std::uint8_t ToChannel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

} // namespace

std::vector<PatchPixel> FindWireRefined(const CxImage& patch, int discRadius,
                                        StrokeDirection direction) {
    std::vector<PatchPixel> pixels;
    if (!patch.HasPixels() || patch.Width() != patch.Height())
        return pixels;
    const Planes planes = ReadPlanes(patch);
    const auto wire = FindWire(planes, discRadius, direction);
    if (!wire)
        return pixels;
    ForEachWirePixel(planes, *wire, Background(planes, *wire), discRadius,
                     [&](int x, int y, float) {
                         pixels.push_back({x, y});
                     });
    return pixels;
}

bool RemoveWireRefined(CxImage& patch, int discRadius, WireJitterRandom& random,
                       StrokeDirection direction) {
    if (!patch.HasPixels() || patch.Width() != patch.Height())
        return false;
    const Planes planes = ReadPlanes(patch);
    const auto wire = FindWire(planes, discRadius, direction);
    if (!wire)
        return false;
    const Background background(planes, *wire);
    std::normal_distribution<float> grain(0.0f, wire->noise);
    bool changed = false;
    ForEachWirePixel(planes, *wire, background, discRadius, [&](int x, int y, float t) {
        // Two sides mixed have less grain than either; the grain makes up the difference.
        const float w = background.Weight(t);
        const float missing = std::sqrt(std::max(0.0f, 1.0f - w * w - (1 - w) * (1 - w)));
        const float d = missing * grain(random);
        const Texel fill = background.At(x, y, t);
        patch.SetPixel(x, y,
                       {ToChannel(fill.red + d), ToChannel(fill.green + d),
                        ToChannel(fill.blue + d), patch.PixelColor(x, y).alpha});
        changed = true;
    });
    return changed;
}
