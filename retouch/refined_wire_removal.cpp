#include "retouch/refined_wire_removal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// How far beyond the wire's half-depth edges the fill reaches into its soft edges, where a
// pixel is darker than the background; the background is read just beyond that.
constexpr float kSoftEdge = 0.5f;
// The wire's sides are read this far apart along it.
constexpr float kSideStep = 0.5f;
// The fill gets this share of the grain that mixing the two sides took away: grain like the
// background's but in other places adds its own error to the background's, which over a
// noisy night sky costs more than a faint wire did; a band a little smoother than its
// surroundings does not show.
constexpr float kGrainShare = 0.5f;
// Across a faint wire the fill lightens a pixel of a dark wire by at most this many times the
// wire's mean depth there, plus twice the grain: more is a bright thing beside the wire (a star,
// a lit edge) that the sides read as background. It darkens such a pixel by no more than the
// grain: the wire only ever darkened it. (The other way round for a lighter wire.) Across a
// clear wire the background may change along it more than that, and the fill is taken as it is.
constexpr float kMostLightening = 2.0f;

// The background at a pixel of the wire: read just beyond the fill's reach on both sides,
// along the wire's normal through the pixel and a little along the wire too (which steadies
// it against the grain), and mixed by the pixel's place between them. The sides depend only
// on the place along the wire, so they are read once every half pixel along it and
// interpolated between.
class Background {
public:
    // Serves the pixels within `discRadius` of the patch's centre.
    Background(const WirePlanes& planes, const WireTrace& wire, int discRadius)
        : planes_(planes), wire_(wire), frame_(wire.line, planes.side),
          before_(-wire.left - kSoftEdge), after_(wire.right + kSoftEdge), first_(-discRadius - 1) {
        sideBefore_ = Sides(wire, before_);
        sideAfter_ = Sides(wire, after_);
    }

    const WireFrame& Along() const { return frame_; }
    // 0 at the side before the wire, 1 at the side after it.
    float Weight(float t) const { return (t - before_) / (after_ - before_); }
    // At `s` along the wire and `t` across it from its centre.
    Texel At(float s, float t) const {
        const auto [i, f] =
            ClampedBetween((s - first_) / kSideStep, static_cast<int>(sideBefore_.size()));
        const Texel before = Mix(sideBefore_[i], sideBefore_[i + 1], f);
        const Texel after = Mix(sideAfter_[i], sideAfter_[i + 1], f);
        return Mix(before, after, Weight(t));
    }

private:
    // One side of the wire, `offset` across its centre, read every kSideStep along it and
    // weighed 1-2-1 with its neighbours there.
    std::vector<Texel> Sides(const WireTrace& wire, float offset) const {
        const std::size_t count = static_cast<std::size_t>(-2 * first_ / kSideStep) + 1;
        std::vector<std::optional<Texel>> read;
        std::vector<std::array<float, 2>> points;
        read.reserve(count);
        points.reserve(count);
        for (float s = first_; s <= -first_ + 1e-3f; s += kSideStep) {
            const float t = wire.CentreAt(s) + offset;
            points.push_back({frame_.X(s, t), frame_.Y(s, t)});
            read.push_back(Outside(points.back()[0], points.back()[1]));
        }
        std::vector<Texel> sides(read.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            Texel sum{0, 0, 0, 0};
            float total = 0.0f;
            for (const std::size_t j : {i - 1, i, i, i + 1}) { // i - 1 wraps past the end
                if (j < read.size() && read[j]) {
                    sum = sum + *read[j];
                    total += 1.0f;
                }
            }
            sides[i] =
                total > 0.0f ? (1.0f / total) * sum : planes_.Sample(points[i][0], points[i][1]);
        }
        return sides;
    }

    // Bilinear between the pixels around (x, y), clamped into the patch as Sample is, that lie
    // beyond the wire's soft edges, inside the picture: a soft edge pixel would bring some of the
    // wire's darkness back into the fill, and beyond the picture's edge the wire seems to bend.
    // None when all four are out.
    std::optional<Texel> Outside(float x, float y) const {
        const Between across = ClampedBetween(x, planes_.side);
        const Between up = ClampedBetween(y, planes_.side);
        Texel sum{0, 0, 0, 0};
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float w = ((k & 1) ? across.fraction : 1 - across.fraction) *
                            ((k >> 1) ? up.fraction : 1 - up.fraction);
            const int cellX = across.index + (k & 1);
            const int cellY = up.index + (k >> 1);
            if (w <= 0.0f || Unread(cellX, cellY))
                continue;
            sum = sum + w * planes_.At(static_cast<std::size_t>(cellY) * planes_.side + cellX);
            total += w;
        }
        if (total < 1e-3f)
            return std::nullopt;
        return (1.0f / total) * sum;
    }

    // The pixels between the two sides and those outside the picture: the sides are not read
    // there.
    bool Unread(int x, int y) const {
        const float px = x - frame_.cx;
        const float py = y - frame_.cy;
        const float t =
            px * frame_.nx + py * frame_.ny - wire_.CentreAt(px * frame_.ux + py * frame_.uy);
        return !planes_.Inside(x, y) || (t > before_ && t < after_);
    }

    const WirePlanes& planes_;
    const WireTrace& wire_;
    const WireFrame frame_;
    const float before_, after_; // where the two sides are read, across the centre
    const int first_;            // the first place along the wire they are read at
    std::vector<Texel> sideBefore_, sideAfter_;
};

// Where across the wire's line (not its curved centre) the pixels to fill can lie within the
// disc, with a pixel to spare: each row's search is kept to the columns that reach it.
struct Band {
    float low, high;

    // The columns of row `y`, within `first`..`last`, whose offset across the line falls in
    // the band.
    std::pair<int, int> Columns(const WireFrame& frame, int y, int first, int last) const {
        const float along = (y - frame.cy) * frame.ny;
        if (std::abs(frame.nx) < 1e-3f)
            return along >= low && along <= high ? std::pair{first, last} : std::pair{1, 0};
        const float a = frame.cx + (low - along) / frame.nx;
        const float b = frame.cx + (high - along) / frame.nx;
        return {std::max(first, static_cast<int>(std::floor(std::min(a, b)))),
                std::min(last, static_cast<int>(std::ceil(std::max(a, b))))};
    }
};

Band BandAcross(const WireFrame& frame, const WireTrace& wire, int centre, int discRadius) {
    // Along the line the disc reaches no farther than this from the line's foot.
    const float reach = discRadius + std::hypot(frame.cx - centre, frame.cy - centre) + 1.0f;
    float stray = std::max(std::abs(wire.CentreAt(-reach)), std::abs(wire.CentreAt(reach)));
    if (wire.sag != 0.0f) {
        const float vertex = -wire.tilt / (2.0f * wire.sag);
        if (std::abs(vertex) < reach)
            stray = std::max(stray, std::abs(wire.CentreAt(vertex)));
    }
    return {-wire.left - kSoftEdge - stray - 1.0f, wire.right + kSoftEdge + stray + 1.0f};
}

// Calls `visit(x, y, t, fill)` for each disc pixel the fill takes, t being its offset across
// the wire from its centre and `fill` the background there: every pixel between the wire's edges,
// and those of the soft edges beyond them that are darker than the background there. Pixels
// outside the picture are left alone: they are never pasted.
template <typename Visit>
void ForEachWirePixel(const WirePlanes& planes, const WireTrace& wire, const Background& background,
                      int discRadius, Visit visit) {
    const WireFrame& frame = background.Along();
    const int centre = planes.side / 2;
    const Band band = BandAcross(frame, wire, centre, discRadius);
    for (int y = centre - discRadius; y <= centre + discRadius; ++y) {
        const auto [first, last] = band.Columns(frame, y, centre - discRadius, centre + discRadius);
        for (int x = first; x <= last; ++x) {
            const int dx = x - centre;
            const int dy = y - centre;
            if (dx * dx + dy * dy > discRadius * discRadius || !planes.Inside(x, y))
                continue;
            const float px = x - frame.cx;
            const float py = y - frame.cy;
            const float s = px * frame.ux + py * frame.uy;
            const float t = px * frame.nx + py * frame.ny - wire.CentreAt(s);
            if (t < -wire.left - kSoftEdge || t > wire.right + kSoftEdge)
                continue;
            const bool soft = t < -wire.left || t > wire.right;
            const Texel fill = background.At(s, t);
            const float darker = fill.value - planes.Value(x, y);
            if (soft && (wire.lighter ? -darker : darker) <= wire.noise + 1.0f)
                continue;
            visit(x, y, t, fill);
        }
    }
}

// The change the fill makes to a pixel `t` across the wire's centre, kept within what a faint
// wire can have done to it (kMostLightening); as it is for a clear wire, or one whose depth was
// not measured.
Texel Limited(const WireTrace& wire, float t, Texel change) {
    if (!wire.depth || !wire.Faint())
        return change;
    const float lightening = wire.lighter ? -change.value : change.value;
    const float most = kMostLightening * std::max(0.0f, wire.DepthAt(t)) + 2.0f * wire.noise + 2.0f;
    const float least = -(wire.noise + 1.0f);
    if (lightening > most)
        return (most / lightening) * change;
    if (lightening < least)
        return (least / lightening) * change;
    return change;
}

// Random grain of unit spread, near enough to normal: the sum of four uniform draws, which
// costs a fraction of a normal distribution's logarithm and square root.
float Grain(WireJitterRandom& random) {
    constexpr float kScale = 1.7320508f / 65536.0f; // sqrt(3) / 2^16
    // Each draw gives two uniform halves.
    const std::uint32_t first = random();
    const std::uint32_t second = random();
    const float sum = float((first >> 16) + (first & 0xffff) + (second >> 16) + (second & 0xffff));
    return sum * kScale - 2.0f * 1.7320508f;
}

std::uint8_t ToChannel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

// Whether the patch can hold a wire: an empty or oblong one cannot.
bool Square(const CxImage& patch) {
    return patch.HasPixels() && patch.Width() == patch.Height();
}

// The patch read into planes kept from call to call, in each thread: the Wire tool reads a
// patch at every pointer position, and fresh memory costs page faults.
WirePlanes& ReadKeptPlanes(const CxImage& patch, PatchBox inside, int discRadius) {
    thread_local WirePlanes kept;
    WirePlanes& planes = kept;
    ReadWirePlanes(patch, inside, discRadius, planes);
    return planes;
}

} // namespace

std::vector<PatchPixel> FindWireRefined(const CxImage& patch, int discRadius,
                                        StrokeDirection direction, const PatchSite& site) {
    std::vector<PatchPixel> pixels;
    if (!Square(patch))
        return pixels;
    const WirePlanes& planes = ReadKeptPlanes(patch, site.inside, discRadius);
    const auto wire = TraceWire(planes, discRadius, direction);
    if (!wire)
        return pixels;
    ForEachWirePixel(planes, *wire, Background(planes, *wire, discRadius), discRadius,
                     [&](int x, int y, float, const Texel&) {
                         pixels.push_back({x, y});
                     });
    return pixels;
}

bool RemoveWireRefined(CxImage& patch, int discRadius, WireJitterRandom& random,
                       StrokeDirection direction, WireStroke* stroke, const PatchSite& site) {
    if (!Square(patch))
        return false;
    const WirePlanes& planes = ReadKeptPlanes(patch, site.inside, discRadius);
    auto wire = TraceWire(planes, discRadius, direction);
    if (stroke != nullptr)
        wire = stroke->Choose(std::move(wire), planes, site, discRadius, direction);
    if (!wire)
        return false;
    const Background background(planes, *wire, discRadius);
    bool changed = false;
    const bool palette = patch.IsPalette();
    ForEachWirePixel(
        planes, *wire, background, discRadius, [&](int x, int y, float t, const Texel& fill) {
            // Two sides mixed have less grain than either; the grain makes up part of the
            // difference.
            const float w = background.Weight(t);
            const float missing = std::sqrt(std::max(0.0f, 1.0f - w * w - (1 - w) * (1 - w)));
            const float d = kGrainShare * missing * wire->noise * Grain(random);
            const Texel was = planes.At(static_cast<std::size_t>(y) * planes.side + x);
            const Texel filled = was + Limited(*wire, t, fill + Texel{d, d, d, 0.0f} - was);
            const Rgba colour{ToChannel(filled.red), ToChannel(filled.green),
                              ToChannel(filled.blue), 255};
            if (palette) {
                patch.SetPixel(x, y, colour); // the nearest palette entry
            } else {
                std::uint8_t* pixel = patch.RowPointer(y) + 3 * x;
                pixel[0] = colour.blue;
                pixel[1] = colour.green;
                pixel[2] = colour.red;
            }
            changed = true;
        });
    return changed;
}
