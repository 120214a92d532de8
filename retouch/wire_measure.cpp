#include "retouch/wire_measure.h"

#include "retouch/course_polyline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// The chain is measured across every this many pixels along it.
constexpr double kSpacing = 2;
// The direction is taken over this many samples; between two such stretches it turns at most
// kMostBend (a sagging wire turns far less), else the chain is cut there: it has run off the
// wire into texture.
constexpr std::size_t kBendReach = 4;
const double kMostBend = std::cos(25.0 * std::numbers::pi / 180);
// Across the chain: the centre is sought within kCentreReach of it; each side's level is the
// median from kSideNear to kSideFar beyond the centre; profiles are read every half pixel.
constexpr double kCentreReach = 2.5;
constexpr double kSideNear = 2;
constexpr double kSideFar = 6;
constexpr double kStepAcross = 0.5;
// A sample shows a line when both sides differ from the centre by at least kLeastContrast
// gray levels, the weaker side by at least kLeastBalance of the stronger (a step does not),
// and it is at most kWidest pixels wide.
constexpr double kLeastContrast = 6;
constexpr double kLeastBalance = 0.4;
constexpr double kWidest = 9;
// A wire shows a line over at least this share of its samples.
constexpr double kLeastLineShare = 0.7;
// Its width at one end differs from that at the other by at most this share, or a pixel
// (a branch narrows).
constexpr double kMostTaper = 0.35;
constexpr double kLeastTaper = 1.0;
// How far the widths along a line may spread (EvenWidth), where the ground beside it is
// smooth: its two sides differ by at most kSmoothGround of the line's contrast.
constexpr double kMostWidthSpread = 0.6;
constexpr double kLeastWidthSpread = 1.0;
constexpr double kSmoothGround = 0.3;
// How far the measured centres may stray from their course smoothed over kWobbleReach
// samples either side, root mean square, in pixels; how far the course may turn in all,
// measured between chords of kChord samples.
constexpr int kWobbleReach = 8;
constexpr double kMostWobble = 0.6;
constexpr std::size_t kChord = 8;
const double kMostTurn = 75.0 * std::numbers::pi / 180;
// The centre line's points are kept within this many pixels of the measured centre.
constexpr double kTolerance = 0.3;

// The picture's two line planes (LinePlanesOf) between pixels, bilinear; beyond the edge, the
// edge's.
class PlaneReader {
public:
    explicit PlaneReader(const CxImage& picture) : picture_(picture) {
        for (int i = 0; i < std::min(picture.PaletteSize(), 256); ++i) {
            const Rgba c = picture.PaletteColor(i);
            palette_[i] = LinePlanesOf(c.red, c.green, c.blue);
        }
    }

    std::array<double, 2> At(double x, double y) const {
        const double cx = std::clamp(x, 0.0, picture_.Width() - 1.0);
        const double cy = std::clamp(y, 0.0, picture_.Height() - 1.0);
        const int left = static_cast<int>(cx);
        const int top = static_cast<int>(cy);
        const int right = std::min(left + 1, picture_.Width() - 1);
        const int bottom = std::min(top + 1, picture_.Height() - 1);
        const double fx = cx - left;
        const double fy = cy - top;
        const LinePlanes a = Pixel(left, top), b = Pixel(right, top);
        const LinePlanes c = Pixel(left, bottom), d = Pixel(right, bottom);
        auto mix = [&](float LinePlanes::*plane) {
            return (a.*plane * (1 - fx) + b.*plane * fx) * (1 - fy) +
                   (c.*plane * (1 - fx) + d.*plane * fx) * fy;
        };
        return {mix(&LinePlanes::brightness), mix(&LinePlanes::strongest)};
    }

private:
    LinePlanes Pixel(int x, int y) const {
        const std::uint8_t* row = picture_.TopDownRow(y);
        if (picture_.IsPalette())
            return palette_[row[x]];
        return LinePlanesOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }

    const CxImage& picture_;
    std::array<LinePlanes, 256> palette_{};
};

// The stretches of `samples` between sharp bends.
std::vector<std::vector<CoursePoint>> CutAtBends(const std::vector<CoursePoint>& samples) {
    std::vector<std::vector<CoursePoint>> pieces(1);
    std::size_t start = 0;
    // Over two lengths: a turn onto a crossing line may spread over a few samples.
    for (std::size_t k = 0; k + 4 * kBendReach < samples.size(); k += kBendReach) {
        for (const std::size_t reach : {kBendReach, 2 * kBendReach}) {
            const std::size_t middle = k + reach;
            const CoursePoint a = UnitDirection(samples[k], samples[middle]);
            const CoursePoint b = UnitDirection(samples[middle], samples[middle + reach]);
            if (a.x * b.x + a.y * b.y < kMostBend && middle > start) {
                pieces.back().assign(samples.begin() + start, samples.begin() + middle + 1);
                pieces.emplace_back();
                start = middle;
                break;
            }
        }
    }
    pieces.back().assign(samples.begin() + start, samples.end());
    return pieces;
}

// What the picture shows across one sample of a chain.
struct Across {
    CoursePoint centre;
    double width = 0;
    bool line = false;
    double contrast = 0; // of the weaker side
    double uneven = 0;   // how far the two sides differ
};

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Reads are kStepAcross apart, kReach either side of the sample.
constexpr int kReach = static_cast<int>((kCentreReach + kSideFar) / kStepAcross);
using Profile = std::array<double, 2 * kReach + 1>;

// What one plane's profile across the sample at `p` shows; `value` holds darkness: how far
// below the ground (above it, for a light line) each read lies.
Across ProfileAcross(const Profile& value, CoursePoint p, CoursePoint normal) {
    // The centre: the darkest point near the chain, refined by a parabola.
    constexpr int kCentre = static_cast<int>(kCentreReach / kStepAcross);
    int c = 0;
    for (int k = -kCentre; k <= kCentre; ++k)
        if (value[k + kReach] < value[c + kReach])
            c = k;
    const double before = value[c + kReach - 1], here = value[c + kReach],
                 after = value[c + kReach + 1];
    const double curve = before - 2 * here + after;
    const double offset = curve > 0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0;
    const double centre = (c + offset) * kStepAcross;
    auto side = [&](int direction) {
        std::vector<double> levels;
        for (int k = static_cast<int>(kSideNear / kStepAcross);
             k <= static_cast<int>(kSideFar / kStepAcross); ++k)
            levels.push_back(value[c + direction * k + kReach]);
        return Median(levels);
    };
    const double left = side(-1), right = side(1);
    const double weaker = std::min(left, right) - here;
    const double stronger = std::max(left, right) - here;
    // Where the darkness falls to half, either side of the centre, between samples.
    const double half = here + 0.5 * (0.5 * (left + right) - here);
    auto reach = [&](int direction) {
        for (int k = 1; k <= kReach - std::abs(c); ++k) {
            const double v = value[c + direction * k + kReach];
            if (v >= half) {
                const double previous = value[c + direction * (k - 1) + kReach];
                return (k - 1 + (half - previous) / (v - previous)) * kStepAcross;
            }
        }
        return kSideFar;
    };
    Across across;
    across.centre = {p.x + centre * normal.x, p.y + centre * normal.y};
    across.width = reach(-1) + reach(1);
    across.contrast = weaker;
    across.uneven = stronger - weaker;
    across.line =
        weaker >= kLeastContrast && weaker >= kLeastBalance * stronger && across.width <= kWidest;
    return across;
}

// The sample measured on both planes: the one that shows a line, or of two the clearer.
Across MeasureAcross(const PlaneReader& planes, CoursePoint p, CoursePoint normal, bool light) {
    const double sign = light ? -1.0 : 1.0;
    Profile brightness{}, strongest{};
    for (int k = -kReach; k <= kReach; ++k) {
        const auto [bright, strong] =
            planes.At(p.x + k * kStepAcross * normal.x, p.y + k * kStepAcross * normal.y);
        brightness[k + kReach] = sign * bright;
        strongest[k + kReach] = sign * strong;
    }
    const Across a = ProfileAcross(brightness, p, normal);
    const Across b = ProfileAcross(strongest, p, normal);
    if (a.line != b.line)
        return a.line ? a : b;
    return a.contrast >= b.contrast ? a : b;
}

// Whether the measured centres run as a wire does: smoothly, within kMostWobble of their
// course at a larger scale (the grain of wood, the rim of a glaze wobble), and turning by at
// most kMostTurn from end to end (a wire sags; the rim of a plate curves round).
bool Steady(const std::vector<CoursePoint>& centres) {
    const std::vector<CoursePoint> course = Smoothed(centres, kWobbleReach);
    double squares = 0;
    for (std::size_t k = 0; k < centres.size(); ++k)
        squares +=
            std::pow(centres[k].x - course[k].x, 2) + std::pow(centres[k].y - course[k].y, 2);
    if (squares > kMostWobble * kMostWobble * centres.size())
        return false;
    double turned = 0, least = 0, most = 0;
    double previous = 0;
    for (std::size_t k = 0; k + kChord < course.size(); k += kChord) {
        const CoursePoint d = UnitDirection(course[k], course[k + kChord]);
        const double angle = std::atan2(d.y, d.x);
        if (k > 0)
            turned += std::remainder(angle - previous, 2 * std::numbers::pi);
        previous = angle;
        least = std::min(least, turned);
        most = std::max(most, turned);
    }
    return most - least <= kMostTurn;
}

// Whether the widths measured along a line keep close to their median: between the tenth and
// the ninetieth of them in order lies at most kMostWidthSpread of it, or kLeastWidthSpread
// pixels. A lattice's leg thickens wherever a brace joins it; a wire keeps its width.
bool EvenWidth(std::vector<double> widths) {
    std::sort(widths.begin(), widths.end());
    auto share = [&](double f) {
        return widths[static_cast<std::size_t>(f * (widths.size() - 1))];
    };
    const double spread = share(0.9) - share(0.1);
    return spread <= std::max(kLeastWidthSpread, kMostWidthSpread * share(0.5));
}

// Whether the ground beside the samples that show a line is smooth: its two sides differ by at
// most kSmoothGround of the line's contrast, as a sky's do, and unlike grass or gravel, which
// also make a wire's width measure unevenly.
bool SmoothGround(const std::vector<Across>& across) {
    std::vector<double> uneven, contrast;
    for (const Across& a : across)
        if (a.line) {
            uneven.push_back(a.uneven);
            contrast.push_back(a.contrast);
        }
    return Median(uneven) <= kSmoothGround * Median(contrast);
}

// The wire along one stretch of a chain, when it shows a line all along: long enough, over
// most of its samples, of nearly the same width from end to end.
std::optional<FoundWire> MeasureWire(const PlaneReader& planes,
                                     const std::vector<CoursePoint>& samples, bool light,
                                     double shortest) {
    if (samples.size() < 2 * kBendReach + 1)
        return std::nullopt;
    std::vector<Across> across(samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const CoursePoint& behind = samples[k < 2 ? 0 : k - 2];
        const CoursePoint& ahead = samples[std::min(k + 2, samples.size() - 1)];
        const CoursePoint t = UnitDirection(behind, ahead);
        across[k] = MeasureAcross(planes, samples[k], {-t.y, t.x}, light);
    }
    // Where the chain ran on past the wire's ends it shows no line.
    std::size_t first = 0, last = samples.size();
    while (first < last && !across[first].line)
        ++first;
    while (last > first && !across[last - 1].line)
        --last;
    const std::size_t count = last - first;
    if (count * kSpacing < shortest)
        return std::nullopt;
    std::vector<double> widths;
    for (std::size_t k = first; k < last; ++k)
        if (across[k].line)
            widths.push_back(across[k].width);
    if (static_cast<double>(widths.size()) < kLeastLineShare * count)
        return std::nullopt;
    const std::size_t third = widths.size() / 3;
    const double head = Median({widths.begin(), widths.begin() + third});
    const double tail = Median({widths.end() - third, widths.end()});
    if (std::abs(head - tail) > std::max(kLeastTaper, kMostTaper * std::max(head, tail)) ||
        (SmoothGround(across) && !EvenWidth(widths)))
        return std::nullopt;
    // The measured centres where the line shows, the chain's between them.
    std::vector<CoursePoint> centres;
    for (std::size_t k = first; k < last; ++k)
        centres.push_back(across[k].line ? across[k].centre : samples[k]);
    if (!Steady(centres))
        return std::nullopt;
    centres = Smoothed(centres, 2);
    FoundWire wire;
    wire.width = Median(widths);
    wire.polarity = light ? LinePolarity::Light : LinePolarity::Dark;
    wire.points = Simplified(centres, kTolerance);
    return wire;
}

} // namespace

std::vector<FoundWire> MeasureChain(const CxImage& picture, const RidgeChain& chain,
                                    double shortest) {
    std::vector<FoundWire> wires;
    const PlaneReader planes(picture);
    const auto samples = Smoothed(Resample(chain.points, kSpacing), 3);
    for (const auto& piece : CutAtBends(samples))
        if (auto wire = MeasureWire(planes, piece, chain.light, shortest))
            wires.push_back(std::move(*wire));
    return wires;
}
