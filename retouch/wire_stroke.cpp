#include "retouch/wire_stroke.h"

#include "core/kth_value.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A stroke remembers the lines found at this many positions, no farther than kRememberedReach
// pixels from the pointer; a line farther than kStray pixels from most of them strays.
constexpr std::size_t kRememberedLines = 16;
constexpr float kRememberedReach = 24.0f;
constexpr float kStray = 0.75f;
// A stroke remembers the widths measured at this many positions, and takes the one this share
// of them lies below.
constexpr std::size_t kRememberedWidths = 32;
constexpr float kWidthShare = 0.3f;
// Where no line is taken, a stroke expects the wire along the course of the lines it took at
// no fewer than this many positions.
constexpr std::size_t kCourseLines = 8;
// There the wire's colour must be nearer the pixel's than either side's is, at this share of
// the line's run through the disc. A line found no farther than kCourseNear pixels from that
// course is taken to be the wire itself.
constexpr float kColourShowing = 0.5f;
constexpr float kCourseNear = 1.0f;

// The wire's colour: each channel's median along its centre through the disc.
std::optional<Texel> CoreColour(const WirePlanes& planes, const WireTrace& wire, int discRadius) {
    const WireFrame frame(wire.line, planes.side);
    std::array<std::vector<float>, 4> channels;
    for (std::vector<float>& channel : channels)
        channel.reserve(2 * discRadius + 1);
    for (int s = -discRadius; s <= discRadius; ++s) {
        const float x = frame.X(s, wire.CentreAt(s));
        const float y = frame.Y(s, wire.CentreAt(s));
        if (!planes.Inside(x, y))
            continue;
        const Texel c = planes.Sample(x, y);
        for (int i = 0; const float v : {c.red, c.green, c.blue, c.value})
            channels[i++].push_back(v);
    }
    if (channels[0].empty())
        return std::nullopt;
    return Texel{UpperMedian(channels[0]), UpperMedian(channels[1]), UpperMedian(channels[2]),
                 UpperMedian(channels[3])};
}

float ColourDistance(const Texel& a, const Texel& b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// Whether `colour` shows along the wire's centre through the disc: nearer the pixel there than
// the background beside the wire on either side is.
bool ColourShows(const WirePlanes& planes, const WireTrace& wire, int discRadius,
                 const Texel& colour) {
    const WireFrame frame(wire.line, planes.side);
    auto at = [&](int s, float t) { return planes.Sample(frame.X(s, t), frame.Y(s, t)); };
    int steps = 0, shows = 0;
    for (int s = -discRadius; s <= discRadius; ++s) {
        if (!planes.Inside(frame.X(s, 0.0f), frame.Y(s, 0.0f)))
            continue;
        ++steps;
        const Texel centre = at(s, 0.0f);
        const float near = ColourDistance(centre, colour);
        shows += near < ColourDistance(centre, at(s, -wire.left - 1.5f)) &&
                 near < ColourDistance(centre, at(s, wire.right + 1.5f));
    }
    return shows > kColourShowing * steps;
}

} // namespace

WireStroke::SeenLine WireStroke::Seen(const WireTrace& wire, const PatchSite& site) {
    // The wire's centre beside the patch's centre; the picture's rows run down, the patch's up.
    const float t = wire.line.offset + wire.CentreAt(0.0f);
    return {site.centre.x + t * wire.line.nx, site.centre.y - t * wire.line.ny, wire.line.nx,
            -wire.line.ny};
}

float WireStroke::Apart(const SeenLine& seen, const SeenLine& line) {
    return std::abs((seen.x - line.x) * line.nx + (seen.y - line.y) * line.ny);
}

bool WireStroke::Near(const SeenLine& line, const PatchSite& site) {
    return std::hypot(line.x - site.centre.x, line.y - site.centre.y) <= kRememberedReach;
}

bool WireStroke::Strays(const WireTrace& wire, const PatchSite& site) const {
    // Signed, across this line: most of the recent lines lie on one side of a stray line, or
    // run through it. (A line's normal may point either way.)
    const SeenLine seen = Seen(wire, site);
    std::vector<float> distances;
    for (const SeenLine& line : lines_) {
        if (!Near(line, site))
            continue;
        const float across = seen.nx * line.nx + seen.ny * line.ny < 0.0f ? -1.0f : 1.0f;
        distances.push_back(across * ((seen.x - line.x) * line.nx + (seen.y - line.y) * line.ny));
    }
    return distances.size() >= 3 && std::abs(UpperMedian(distances)) > kStray;
}

void WireStroke::Remember(const WireTrace& wire, const PatchSite& site) {
    std::erase_if(lines_, [&](const SeenLine& line) { return !Near(line, site); });
    if (lines_.size() == kRememberedLines)
        lines_.erase(lines_.begin());
    lines_.push_back(Seen(wire, site));
}

std::optional<WireTrace> WireStroke::Choose(std::optional<WireTrace> found,
                                            const WirePlanes& planes, const PatchSite& site,
                                            int discRadius, StrokeDirection direction) {
    bool strays = found && Strays(*found, site);
    // Where a lighter wire crosses dark ground beside an edge, the dark strip between them
    // reads as a dark line along the wire, off its course.
    if (strays && !found->lighter) {
        if (auto lighter = TraceLighterWire(planes, discRadius, direction);
            lighter && !Strays(*lighter, site)) {
            found = lighter;
            strays = false;
        }
    }
    if (found && !strays) {
        Remember(*found, site);
        Settle(*found);
        left_ = found->left;
        right_ = found->right;
        if (const auto colour = CoreColour(planes, *found, discRadius))
            colour_ = colour_ ? *colour_ + 0.25f * (*colour - *colour_) : *colour;
        if (taken_.size() == kRememberedLines)
            taken_.erase(taken_.begin());
        taken_.push_back(lines_.back());
        return found;
    }
    // Where the wire's colour shows along the course, the course is remembered, unless the line
    // found lies within a pixel of it: then the stroke's memory has drifted off the wire a
    // little, and the line found brings it back. Where the colour does not show, the stray line
    // is remembered: where the wire truly moves away from the stroke's course (a bend the
    // straight lines miss), the lines found there soon make most.
    auto expected = Expected(planes, site, discRadius);
    if (expected && !(found && Apart(Seen(*found, site), Seen(*expected, site)) <= kCourseNear))
        Remember(*expected, site);
    else if (found)
        Remember(*found, site);
    return expected;
}

std::optional<WireTrace> WireStroke::Expected(const WirePlanes& planes, const PatchSite& site,
                                              int discRadius) {
    if (taken_.size() < kCourseLines || !colour_)
        return std::nullopt;
    // The course: the line through the centres taken, or the last one's while they lie close
    // together (the pointer barely moved).
    float mx = 0.0f, my = 0.0f;
    for (const SeenLine& line : taken_) {
        mx += line.x / taken_.size();
        my += line.y / taken_.size();
    }
    float xx = 0.0f, yy = 0.0f, xy = 0.0f;
    for (const SeenLine& line : taken_) {
        xx += (line.x - mx) * (line.x - mx);
        yy += (line.y - my) * (line.y - my);
        xy += (line.x - mx) * (line.y - my);
    }
    SeenLine course = taken_.back();
    if (xx + yy >= 9.0f * taken_.size()) {
        const float along = 0.5f * std::atan2(2.0f * xy, xx - yy);
        course = {mx, my, -std::sin(along), std::cos(along)};
    }
    // In the patch, rows run up.
    const WireLine line{course.nx, -course.ny,
                        (course.x - site.centre.x) * course.nx +
                            (course.y - site.centre.y) * course.ny};
    if (std::abs(line.offset) > discRadius)
        return std::nullopt;
    WireTrace wire = WireAlong(planes, line, discRadius, left_, right_);
    if (!ColourShows(planes, wire, discRadius, *colour_))
        return std::nullopt;
    return wire;
}

void WireStroke::Settle(WireTrace& wire) {
    if (widths_.size() == kRememberedWidths)
        widths_.erase(widths_.begin());
    widths_.push_back(wire.left + wire.right);
    std::vector<float> widths = widths_;
    const auto share = static_cast<std::size_t>(kWidthShare * widths.size());
    const float change = 0.5f * (KthValue(widths, share) - widths_.back());
    wire.left += change;
    wire.right += change;
}
