#include "retouch/wire_trace.h"

#include "core/kth_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The cross profile reaches this far from the wire's centre on each side.
constexpr int kAcross = 6;
// A wire shows along at least this share of its run through the patch.
constexpr float kShowing = 0.5f;
// A line lighter than its background, along a stroke, must show nearly all along its run;
// unless the patch's fine detail leans to light (WirePlanes::detailSkew above kLightDetail):
// then a lighter line is looked for first, as a dark one is elsewhere.
constexpr float kShowingLighter = 0.9f;
constexpr float kLightDetail = 0.5f;
// A wire is faint below this contrast. A faint dark line may be a seam of dark texture (grass,
// foliage) beside a lighter wire: the lighter line is traced too, and the clearer one taken.
constexpr float kFaintContrast = 20.0f;
// So is the lighter line for a dark one that passes this far from the pointer, which the user
// holds on the wire: the dark ground beside a sunlit cable, between it and an edge.
constexpr float kOffCentre = 2.0f;
// The wire is followed and measured where it lies deeper than this share of the texture's
// depth.
constexpr float kFollowedShare = 0.3f;
// Along the line, the wire's valley is looked for within this many pixels of it.
constexpr int kValleyNear = 3;
// Of its run, the wire may show unsteady or off its course along this share less than it must
// show along.
constexpr float kUnsteadyShare = 0.1f;
// A run of at least this many steps is long enough to show a sag.
constexpr int kCurvedRun = 25;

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
    wire.shift = static_cast<float>(m[0][3] / m[0][0]);
    wire.tilt = static_cast<float>(m[1][3] / m[1][1]);
    wire.sag = curved ? static_cast<float>(m[2][3] / m[2][2]) : 0.0f;
}

// The wire's mean cross profile in quarter pixels from its fitted centre, from -kAcross to
// kAcross. Each pixel along the run falls in the bin of its own distance, so that sampling
// between pixels does not blur the profile (which widened thin wires by up to a pixel).
constexpr int kBinsPerPixel = kDepthBinsPerPixel;
constexpr int kBins = kBinsPerPixel * kAcross;
using CrossProfile = std::array<float, 2 * kBins + 1>;
static_assert(kAcross == kDepthReach);

std::optional<CrossProfile> BinnedProfile(const WirePlanes& planes, const WireFrame& frame,
                                          int length, const WireTrace& wire) {
    CrossProfile sum{}, count{};
    // Each row is read only where the centre's course can bring the profile: within this far
    // of the straight line through the fit's middle.
    const float bend = std::abs(wire.tilt) * length + std::abs(wire.sag) * length * length;
    const float reach = kAcross + 1.0f + bend;
    for (int y = planes.inside.bottom; y <= planes.inside.top; ++y) {
        const float py = y - frame.cy;
        int first = planes.inside.left;
        int last = planes.inside.right;
        if (std::abs(frame.nx) > 1e-3f) {
            // (x - cx) nx + py ny - a within +-reach.
            const float x1 = frame.cx + (wire.shift - py * frame.ny - reach) / frame.nx;
            const float x2 = frame.cx + (wire.shift - py * frame.ny + reach) / frame.nx;
            first = std::max(first, static_cast<int>(std::floor(std::min(x1, x2))));
            last = std::min(last, static_cast<int>(std::ceil(std::max(x1, x2))));
        } else if (std::abs(py * frame.ny - wire.shift) > reach) {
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
    DepthProfile depth;
    for (int h = -kBins; h <= kBins; ++h)
        depth[h + kBins] = dip(h);
    wire.depth = depth;
    wire.contrast = deepest / std::max(wire.noise, 1.0f);
    return true;
}

// Follows the line along its length: at each step the valley nearest it within kValleyNear
// pixels across, and how much darker that is than the background on both sides. A wire shows along
// the share `showing` of its run through the patch (inside the picture) with nearly steady
// darkness; anything else (a dark spot, a short twig of texture) is not taken. Then fits the
// centre's course and measures the wire's width and the background's grain.
std::optional<WireTrace> FollowLine(const WirePlanes& planes, const WireLine& line, float threshold,
                                    int discRadius, float showing) {
    const WireFrame frame(line, planes.side);
    const int length = RunAlong(discRadius);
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
        // The valley nearest the line within kValleyNear pixels: a darker one beside it is another
        // thing (a branch, a mast's arm) that the wire runs past.
        int darkest = -1;
        for (int i = kAcross - kValleyNear; i <= kAcross + kValleyNear; ++i)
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
    if (steady < (showing - kUnsteadyShare) * steps)
        return std::nullopt;

    WireTrace wire;
    wire.line = line;
    // A sag bends the course; over a short run a bend is only texture pulling the fit.
    const bool curved = steps >= kCurvedRun;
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
    if (kept.size() < (showing - kUnsteadyShare) * steps)
        return std::nullopt;
    FitCentre(kept, curved, wire);
    wire.noise = MeasureGrain(planes, frame, length, wire);
    if (!MeasureWidth(planes, frame, length, threshold, wire))
        return std::nullopt;
    // Once the wire is found, its course once more from the points closer to it, unless that
    // leaves too few: a thin wire's centre is pulled by the texture's valleys next to it. (On
    // grain alone such a fit would line up with chance valleys, so it does not decide whether
    // there is a wire.)
    // When those are the points kept, the fit and the width stay as they are.
    if (const auto closer = near(wire, 0.75f); closer.size() >= kept.size() / 2 && closer != kept) {
        WireTrace closerWire = wire;
        FitCentre(closer, curved, closerWire);
        if (MeasureWidth(planes, frame, length, threshold, closerWire))
            return closerWire;
    }
    return wire;
}

// The dark line along which the valleys vote, followed and measured; `showing` is the share
// of its run along which it must show.
std::optional<WireTrace> TraceDarkWire(const WirePlanes& planes, int discRadius,
                                       StrokeDirection direction, float showing) {
    const auto found = FindLine(planes, discRadius, direction);
    if (!found)
        return std::nullopt;
    return FollowLine(planes, found->line, kFollowedShare * found->textureDepth, discRadius,
                      showing);
}

// The lighter line, traced as a dark one in the values turned over; `showing` as for a
// dark one.
std::optional<WireTrace> TraceTurnedWire(const WirePlanes& planes, int discRadius,
                                         StrokeDirection direction, float showing) {
    // The search reads only the values: the colours are left out of the turned copy, which is
    // kept from call to call as the planes are.
    thread_local WirePlanes keptTurned;
    WirePlanes& turned = keptTurned;
    turned.side = planes.side;
    turned.inside = planes.inside;
    turned.values.resize(planes.values.size());
    for (std::size_t i = 0; i < planes.values.size(); ++i)
        turned.values[i] = 255.0f - planes.values[i];
    auto wire = TraceDarkWire(turned, discRadius, direction, showing);
    if (wire)
        wire->lighter = true;
    return wire;
}

// A patch wide enough for the valley probes and the cross profile, and a disc.
bool Searchable(const WirePlanes& planes, int discRadius) {
    return planes.side >= 2 * (kValleyReach + kAcross) + 1 && discRadius >= 1;
}

} // namespace

std::optional<WireTrace> TraceWire(const WirePlanes& planes, int discRadius,
                                   StrokeDirection direction) {
    if (!Searchable(planes, discRadius))
        return std::nullopt;
    if (planes.detailSkew > kLightDetail) {
        if (auto wire = TraceTurnedWire(planes, discRadius, direction, kShowing))
            return wire;
        return TraceDarkWire(planes, discRadius, direction, kShowing);
    }
    auto dark = TraceDarkWire(planes, discRadius, direction, kShowing);
    if (!dark)
        return TraceLighterWire(planes, discRadius, direction);
    const bool faint = dark->Faint();
    if (!faint && dark->FromCentre() <= kOffCentre)
        return dark;
    auto lighter = TraceTurnedWire(planes, discRadius, direction, kShowingLighter);
    if (!lighter)
        return dark;
    // A faint dark line gives way to a clearer lighter one; of two clear ones, the one through
    // the pointer is the wire, the other the ground or the mortar beside it.
    const bool lighterTaken =
        faint ? lighter->contrast > dark->contrast : lighter->FromCentre() < dark->FromCentre();
    return lighterTaken ? lighter : dark;
}

std::optional<WireTrace> TraceLighterWire(const WirePlanes& planes, int discRadius,
                                          StrokeDirection direction) {
    if (!Searchable(planes, discRadius) || (direction.dx == 0.0f && direction.dy == 0.0f))
        return std::nullopt;
    return TraceTurnedWire(planes, discRadius, direction, kShowingLighter);
}

WireTrace WireAlong(const WirePlanes& planes, const WireLine& line, int discRadius, float left,
                    float right) {
    WireTrace wire;
    wire.line = line;
    wire.left = left;
    wire.right = right;
    wire.noise = MeasureGrain(planes, WireFrame(line, planes.side), RunAlong(discRadius), wire);
    return wire;
}

float WireTrace::DepthAt(float t) const {
    if (!depth)
        return 0.0f;
    const float place = t * kDepthBinsPerPixel + kDepthBinsPerPixel * kDepthReach;
    if (place < 0.0f || place > 2 * kDepthBinsPerPixel * kDepthReach)
        return 0.0f;
    const auto [i, f] = ClampedBetween(place, static_cast<int>(depth->size()));
    return Mix((*depth)[i], (*depth)[i + 1], f);
}

bool WireTrace::Faint() const {
    return contrast < kFaintContrast;
}

float WireTrace::FromCentre() const {
    return std::abs(line.offset + shift);
}
