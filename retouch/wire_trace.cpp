#include "retouch/wire_trace.h"

#include "core/kth_value.h"
#include "retouch/pixel_buffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// How far across a wire the valley probes look on each side: wires up to about 7 pixels wide.
constexpr int kReach = 4;
// Normal angles the line search tries over half a turn (1.875 degrees apart).
constexpr int kAngles = 96;
// A valley's own direction is known to about 20 degrees: it votes for the angles this near.
constexpr int kAngleSpread = 11;
// With the stroke's direction known, the wire is taken within 7.5 degrees of it.
constexpr int kStrokeSpread = 4;
// The cross profile reaches this far from the wire's centre on each side.
constexpr int kAcross = 6;
// A wire shows along at least this share of its run through the patch.
constexpr float kShowing = 0.5f;
// A line lighter than its background, along a stroke, must show nearly all along its run.
constexpr float kShowingLighter = 0.9f;

// The valleys of the value plane: how much darker each pixel is than both of its neighbours
// at the same distance on opposite sides (up to kReach), probed at 0, 90, 45 and 135 degrees.
// High in the middle of a thin dark line; near zero on an edge, where one side is as dark as
// the pixel. Cells nearer than kReach to the patch's edge, and those outside the picture,
// stay 0.
struct Valleys {
    int side = 0;
    std::vector<float> strength; // the best probe
    // The probes weighed as a doubled angle: across 0 and 90 degrees, and across 45 and 135.
    std::vector<float> straight, diagonal;

    std::size_t Cells() const { return strength.size(); }
    // The angle of the direction across the valley, 0..pi: the probe along a line finds no
    // valley, so the four probes weighed as a doubled angle point across it.
    float Across(std::size_t cell) const {
        return 0.5f * FastAtan2(diagonal[cell], straight[cell]) +
               (diagonal[cell] < 0.0f ? std::numbers::pi_v<float> : 0.0f);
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
// over k, kept apart from the other directions so that the loop is vectorized (twice as wide
// where the processor has AVX2).
__attribute__((target_clones("avx2", "default"))) void
ProbeRow(const float* __restrict g, int first, int last, int step, float* __restrict out) {
    for (int x = first; x <= last; ++x)
        out[x] = 0.0f;
    for (int k = 1; k <= kReach; ++k) {
        const int offset = k * step;
        for (int x = first; x <= last; ++x)
            out[x] = std::max(out[x], std::min(g[x + offset], g[x - offset]) - g[x]);
    }
}

Valleys FindValleys(const WirePlanes& planes) {
    const int side = planes.side;
    const std::size_t cells = static_cast<std::size_t>(side) * side;
    Valleys valleys;
    valleys.side = side;
    valleys.strength.assign(cells, 0.0f);
    valleys.straight.assign(cells, 0.0f);
    valleys.diagonal.assign(cells, 0.0f);
    const std::array<int, 4> steps = {1, side, side + 1, side - 1};
    std::array<std::vector<float>, 4> probes;
    for (auto& probe : probes)
        probe.resize(side);
    const int left = std::max(kReach, planes.inside.left);
    const int right = std::min(side - 1 - kReach, planes.inside.right);
    const int top = std::min(side - 1 - kReach, planes.inside.top);
    for (int y = std::max(kReach, planes.inside.bottom); y <= top; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * side;
        for (int d = 0; d < 4; ++d)
            ProbeRow(planes.values.data() + row, left, right, steps[d], probes[d].data());
        for (int x = left; x <= right; ++x) {
            valleys.strength[row + x] = std::max(std::max(probes[0][x], probes[1][x]),
                                                 std::max(probes[2][x], probes[3][x]));
            valleys.straight[row + x] = probes[0][x] - probes[1][x];
            valleys.diagonal[row + x] = probes[2][x] - probes[3][x];
        }
    }
    return valleys;
}

// The depth below which the share q of the valleys inside the picture lie, to a gray level.
// The upper quartile is the texture's own depth, which a wire must stand above.
float DepthQuantile(const Valleys& valleys, const PatchBox& inside, float q) {
    // Most depths share a few low levels: four tallies taken in turn keep the increments of
    // one level from waiting on each other.
    std::array<std::array<int, 256>, 4> tallies{};
    std::size_t cells = 0;
    for (int y = inside.bottom; y <= inside.top; ++y) {
        const float* row = valleys.strength.data() + static_cast<std::size_t>(y) * valleys.side;
        for (int x = inside.left; x <= inside.right; ++x, ++cells)
            ++tallies[cells % 4][static_cast<std::size_t>(std::min(row[x], 255.0f))];
    }
    std::array<int, 256> counts;
    for (int level = 0; level < 256; ++level)
        counts[level] =
            tallies[0][level] + tallies[1][level] + tallies[2][level] + tallies[3][level];
    return static_cast<float>(KthInHistogram(counts, static_cast<std::size_t>(q * cells)));
}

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
std::optional<WireLine> StrongestLine(const Valleys& valleys, float threshold, int discRadius,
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
        const float dx = static_cast<float>(static_cast<int>(cell % side) - centre);
        const float dy = static_cast<float>(static_cast<int>(cell / side) - centre);
        int first = own - kAngleSpread;
        int last = own + kAngleSpread;
        if (hinted >= 0) {
            // The stroke's angles, taken a half turn round where that brings them nearer.
            int near = hinted;
            if (near - own > kAngles / 2)
                near -= kAngles;
            else if (own - near > kAngles / 2)
                near += kAngles;
            first = std::max(first, near - kStrokeSpread);
            last = std::min(last, near + kStrokeSpread);
        }
        for (int j = first; j <= last; ++j) {
            // Past half a turn the same lines come again.
            const int i = j < 0 ? j + kAngles : (j >= kAngles ? j - kAngles : j);
            const float rho = dx * angles[i][0] + dy * angles[i][1];
            votes[static_cast<std::size_t>(i) * bins + static_cast<int>(rho + zero)] += weight;
        }
    }

    float best = 0.0f;
    WireLine line;
    const int limit = discRadius + 1;
    const int middle = bins / 2;
    // Lines far from the pressed point count for less.
    std::vector<float> nearness(2 * limit + 1);
    for (int rho = -limit; rho <= limit; ++rho) {
        const float far = rho / (0.2f * discRadius + 2.0f);
        nearness[rho + limit] = 1.0f / (1.0f + far * far);
    }
    for (int i = 0; i < kAngles; ++i) {
        if (hinted >= 0 && AngleDistance(i, hinted) > kStrokeSpread)
            continue;
        const float* row = votes.data() + static_cast<std::size_t>(i) * bins;
        for (int rho = -limit; rho <= limit; ++rho) {
            const int b = middle + rho;
            const float sum = row[b - 1] + row[b] + row[b + 1];
            const float score = sum * nearness[rho + limit];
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
// Least-squares parabola (or straight line, for short runs) through (s, t) points.
void FitCentre(const std::vector<std::array<float, 2>>& points, bool curved, WireTrace& wire) {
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

// The wire's mean cross profile in quarter pixels from its fitted centre, from -kAcross to
// kAcross. Each pixel along the run falls in the bin of its own distance, so that sampling
// between pixels does not blur the profile (which widened thin wires by up to a pixel).
constexpr int kBinsPerPixel = 4;
constexpr int kBins = kBinsPerPixel * kAcross;
using CrossProfile = std::array<float, 2 * kBins + 1>;

std::optional<CrossProfile> BinnedProfile(const WirePlanes& planes, const WireFrame& frame,
                                          int length, const WireTrace& wire) {
    CrossProfile sum{}, count{};
    // Each row is read only where the centre's course can bring the profile: within this far
    // of the straight line through the fit's middle.
    const float bend = std::abs(wire.b) * length + std::abs(wire.c) * length * length;
    const float reach = kAcross + 1.0f + bend;
    for (int y = planes.inside.bottom; y <= planes.inside.top; ++y) {
        const float py = y - frame.cy;
        int first = planes.inside.left;
        int last = planes.inside.right;
        if (std::abs(frame.nx) > 1e-3f) {
            // (x - cx) nx + py ny - a within +-reach.
            const float x1 = frame.cx + (wire.a - py * frame.ny - reach) / frame.nx;
            const float x2 = frame.cx + (wire.a - py * frame.ny + reach) / frame.nx;
            first = std::max(first, static_cast<int>(std::floor(std::min(x1, x2))));
            last = std::min(last, static_cast<int>(std::ceil(std::max(x1, x2))));
        } else if (std::abs(py * frame.ny - wire.a) > reach) {
            continue;
        }
        for (int x = first; x <= last; ++x) {
            const float px = x - frame.cx;
            const float s = px * frame.ux + py * frame.uy;
            if (std::abs(s) > length)
                continue;
            const float t = px * frame.nx + py * frame.ny - wire.CentreAt(s);
            const float place = kBinsPerPixel * t + (kBins + 0.5f);
            if (place < 0.0f || place >= 2 * kBins + 1)
                continue;
            const int bin = static_cast<int>(place);
            sum[bin] += planes.Value(x, y);
            count[bin] += 1.0f;
        }
    }
    // Along a line near a pixel row or diagonal the pixels keep to a few distances, and the
    // bins between them catch only a handful from where the run leaves the wire (a picture's
    // mirrored edge): those are interpolated from their neighbours instead.
    const float few = 0.25f * *std::max_element(count.begin(), count.end());
    CrossProfile mean{};
    int last = -1; // the last bin read
    for (int i = 0; i <= 2 * kBins; ++i) {
        if (count[i] == 0.0f || count[i] < few)
            continue;
        mean[i] = sum[i] / count[i];
        for (int j = last + 1; j < i; ++j)
            mean[j] = last < 0
                          ? mean[i]
                          : mean[last] + (mean[i] - mean[last]) * float(j - last) / float(i - last);
        last = i;
    }
    if (last < 0)
        return std::nullopt;
    for (int j = last + 1; j <= 2 * kBins; ++j)
        mean[j] = mean[last];
    return mean;
}

// The background's grain beside the wire, from the second differences along it five pixels
// out on both sides.
float MeasureGrain(const WirePlanes& planes, const WireFrame& frame, int length,
                   const WireTrace& wire) {
    std::vector<float> grain;
    std::array<float, 2> previous{}, beforePrevious{};
    int run = 0; // steps inside the picture in a row
    for (int s = -length; s <= length; ++s) {
        const float centre = wire.CentreAt(s);
        if (!planes.Inside(frame.X(s, centre), frame.Y(s, centre))) {
            run = 0;
            continue;
        }
        ++run;
        const std::array<float, 2> outer = {
            planes.SampleValue(frame.X(s, centre - 5), frame.Y(s, centre - 5)),
            planes.SampleValue(frame.X(s, centre + 5), frame.Y(s, centre + 5))};
        for (int k = 0; k < 2; ++k) {
            if (run >= 3)
                grain.push_back(std::abs(outer[k] - 2 * previous[k] + beforePrevious[k]));
            beforePrevious[k] = previous[k];
            previous[k] = outer[k];
        }
    }
    // For white grain the median of |second difference| is 0.6745 sqrt(6) sigma.
    return UpperMedian(grain) / 1.652f;
}

// The wire's edges, where the mean cross profile's dip below the straight background through
// its ends falls to half its depth. False when the dip is no deeper than `threshold` or does
// not stand out of the grain (`wire.noise`).
bool MeasureWidth(const WirePlanes& planes, const WireFrame& frame, int length, float threshold,
                  WireTrace& wire) {
    const auto profile = BinnedProfile(planes, frame, length, wire);
    if (!profile)
        return false;
    const CrossProfile& mean = *profile;
    // The background: the mean of the outer two pixels' bins on each side.
    constexpr int kOuter = 2 * kBinsPerPixel;
    float outerBefore = 0.0f, outerAfter = 0.0f;
    for (int i = 0; i < kOuter; ++i) {
        outerBefore += mean[i] / kOuter;
        outerAfter += mean[2 * kBins - i] / kOuter;
    }
    auto dip = [&](int h) {
        const float place = (h + kBins - 0.5f * (kOuter - 1)) / (2.0f * kBins - (kOuter - 1));
        return outerBefore + (outerAfter - outerBefore) * place - mean[h + kBins];
    };
    float deepest = 0.0f;
    for (int h = -kBinsPerPixel; h <= kBinsPerPixel; ++h)
        deepest = std::max(deepest, dip(h));
    // A wire stands out of the grain, or there is nothing to remove.
    if (deepest <= std::max(threshold, 2.0f * wire.noise))
        return false;
    auto halfDepth = [&](int direction) {
        float previousDip = dip(0);
        for (int h = direction; std::abs(h) < kBins - kOuter; h += direction) {
            const float d = dip(h);
            if (d <= 0.5f * deepest) {
                // Between the bins; the centre's own bin may already lie above half the depth
                // when the deepest is beside it.
                const float between = std::clamp(
                    (previousDip - 0.5f * deepest) / std::max(previousDip - d, 1e-3f), 0.0f, 1.0f);
                return (std::abs(h) - 1 + between) / kBinsPerPixel;
            }
            previousDip = d;
        }
        return float(kBins - kOuter - 1) / kBinsPerPixel;
    };
    wire.left = halfDepth(-1);
    wire.right = halfDepth(1);
    return true;
}

// Follows the line along its length: at each step the valley nearest it within three pixels
// across, and how much darker that is than the background on both sides. A wire shows along
// the share `showing` of its run through the patch (inside the picture) with nearly steady
// darkness; anything else (a dark spot, a short twig of texture) is not taken. Then fits the
// centre's course and measures the wire's width and the background's grain.
std::optional<WireTrace> FollowLine(const WirePlanes& planes, const WireLine& line, float threshold,
                                    int discRadius, float showing) {
    const WireFrame frame(line, planes.side);
    const int length = discRadius + 6;
    int steps = 0;
    std::vector<std::array<float, 2>> centres;
    std::vector<float> depths;
    for (int s = -length; s <= length; ++s) {
        if (!planes.Inside(frame.X(s, 0), frame.Y(s, 0)))
            continue;
        ++steps;
        std::array<float, 2 * kAcross + 1> profile;
        for (int t = -kAcross; t <= kAcross; ++t)
            profile[t + kAcross] = planes.SampleValue(frame.X(s, t), frame.Y(s, t));
        // The valley nearest the line within three pixels: a darker one beside it is another
        // thing (a branch, a mast's arm) that the wire runs past.
        int darkest = -1;
        for (int i = kAcross - 3; i <= kAcross + 3; ++i)
            if (profile[i] <= profile[i - 1] && profile[i] <= profile[i + 1] &&
                (darkest < 0 || std::abs(i - kAcross) < std::abs(darkest - kAcross)))
                darkest = i;
        if (darkest < 0)
            continue;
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
    // A run shorter than the profile is wide says nothing of a line.
    if (steps <= 2 * kAcross || centres.size() < showing * steps)
        return std::nullopt;
    const float typical = UpperMedian(depths); // reorders them, which the count below ignores
    int steady = 0;
    for (const float d : depths)
        steady += d > 0.5f * typical && d < 2.0f * typical;
    if (steady < (showing - 0.1f) * steps)
        return std::nullopt;

    WireTrace wire;
    wire.line = line;
    // A sag bends the course; over a short run a bend is only texture pulling the fit.
    const bool curved = steps >= 25;
    FitCentre(centres, curved, wire);
    // Again without the points far off the fit: texture beside the wire.
    auto near = [&](const WireTrace& fit, float reach) {
        std::vector<std::array<float, 2>> kept;
        for (const auto& point : centres)
            if (std::abs(point[1] - fit.CentreAt(point[0])) <= reach)
                kept.push_back(point);
        return kept;
    };
    const auto kept = near(wire, 1.5f);
    if (kept.size() < (showing - 0.1f) * steps)
        return std::nullopt;
    FitCentre(kept, curved, wire);
    wire.noise = MeasureGrain(planes, frame, length, wire);
    if (!MeasureWidth(planes, frame, length, threshold, wire))
        return std::nullopt;
    // Once the wire is found, its course once more from the points closer to it, unless that
    // leaves too few: a thin wire's centre is pulled by the texture's valleys next to it. (On
    // grain alone such a fit would line up with chance valleys, so it does not decide whether
    // there is a wire.)
    if (const auto closer = near(wire, 0.75f); closer.size() >= kept.size() / 2) {
        WireTrace closerWire = wire;
        FitCentre(closer, curved, closerWire);
        if (MeasureWidth(planes, frame, length, threshold, closerWire))
            return closerWire;
    }
    return wire;
}

// How much darker the line is than its parallels two and three pixels away on both sides,
// summed along its run through the patch: a matched filter for a thin dark line.
float LineDepth(const WirePlanes& planes, const WireLine& line, int length) {
    const WireFrame frame(line, planes.side);
    float sum = 0.0f;
    // Every other step: the run is long, and its neighbours alike.
    for (int s = -length; s <= length; s += 2) {
        if (!planes.Inside(frame.X(s, 0), frame.Y(s, 0)))
            continue;
        auto at = [&](float t) { return planes.SampleValue(frame.X(s, t), frame.Y(s, t)); };
        const float centre = at(0.0f);
        sum += std::min(at(-2.0f), at(2.0f)) + std::min(at(-3.0f), at(3.0f)) - 2.0f * centre;
    }
    return sum;
}

// The vote's line to within half an angle step and half a pixel, by the matched filter, which
// weighs the whole run: first the offset, then the angle, then the offset once more.
WireLine RefineLine(const WirePlanes& planes, const WireLine& line, int length) {
    const float step = 0.5f * std::numbers::pi_v<float> / kAngles;
    const float angle = std::atan2(line.ny, line.nx);
    WireLine best = line;
    float bestDepth = LineDepth(planes, line, length);
    auto tryLine = [&](float a, float offset) {
        const WireLine candidate{std::cos(a), std::sin(a), offset};
        const float depth = LineDepth(planes, candidate, length);
        if (depth > bestDepth) {
            bestDepth = depth;
            best = candidate;
        }
    };
    for (const float shift : {-1.5f, -1.0f, -0.5f, 0.5f, 1.0f, 1.5f})
        tryLine(angle, line.offset + shift);
    const float offset = best.offset;
    for (const int turn : {-2, -1, 1, 2})
        tryLine(angle + step * turn, offset);
    const float bestAngle = std::atan2(best.ny, best.nx);
    for (const float shift : {-0.5f, 0.5f})
        tryLine(bestAngle, best.offset + shift);
    return best;
}

// The dark line along which the valleys vote, followed and measured; `showing` is the share
// of its run along which it must show.
std::optional<WireTrace> TraceDarkWire(const WirePlanes& planes, int discRadius,
                                       StrokeDirection direction, float showing) {
    const Valleys valleys = FindValleys(planes);
    const float threshold = std::max(DepthQuantile(valleys, planes.inside, 0.75f), 3.0f);
    const auto line = StrongestLine(valleys, threshold, discRadius, direction);
    if (!line)
        return std::nullopt;
    return FollowLine(planes, RefineLine(planes, *line, discRadius + 6), 0.3f * threshold,
                      discRadius, showing);
}

// A patch wide enough for the valley probes and the cross profile, and a disc.
bool Searchable(const WirePlanes& planes, int discRadius) {
    return planes.side >= 2 * (kReach + kAcross) + 1 && discRadius >= 1;
}

} // namespace

WirePlanes ReadWirePlanes(const CxImage& patch, PatchBox inside) {
    WirePlanes planes;
    planes.side = patch.Width();
    const int last = planes.side - 1;
    planes.inside = {std::clamp(inside.left, 0, last), std::clamp(inside.bottom, 0, last),
                     std::clamp(inside.right, 0, last), std::clamp(inside.top, 0, last)};
    PixelBuffer read;
    ReadPixels(patch, read);
    planes.colours = std::move(read.colours);
    planes.values.resize(planes.colours.size());
    for (std::size_t i = 0; i < planes.colours.size(); ++i) {
        const Rgba c = planes.colours[i];
        planes.values[i] = std::max({c.red, c.green, c.blue});
    }
    return planes;
}

std::optional<WireTrace> TraceWire(const WirePlanes& planes, int discRadius,
                                   StrokeDirection direction) {
    if (!Searchable(planes, discRadius))
        return std::nullopt;
    if (auto wire = TraceDarkWire(planes, discRadius, direction, kShowing))
        return wire;
    return TraceLighterWire(planes, discRadius, direction);
}

std::optional<WireTrace> TraceLighterWire(const WirePlanes& planes, int discRadius,
                                          StrokeDirection direction) {
    if (!Searchable(planes, discRadius) || (direction.dx == 0.0f && direction.dy == 0.0f))
        return std::nullopt;
    // The search reads only the values: the colours are left out of the turned copy.
    WirePlanes turned;
    turned.side = planes.side;
    turned.inside = planes.inside;
    turned.values.reserve(planes.values.size());
    for (const float value : planes.values)
        turned.values.push_back(255.0f - value);
    auto wire = TraceDarkWire(turned, discRadius, direction, kShowingLighter);
    if (wire)
        wire->lighter = true;
    return wire;
}

WireTrace WireAlong(const WirePlanes& planes, const WireLine& line, int discRadius, float left,
                    float right) {
    WireTrace wire;
    wire.line = line;
    wire.left = left;
    wire.right = right;
    wire.noise = MeasureGrain(planes, WireFrame(line, planes.side), discRadius + 6, wire);
    return wire;
}
