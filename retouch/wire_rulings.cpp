#include "retouch/wire_rulings.h"

#include "retouch/course_polyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A ruling has at least this many lines.
constexpr std::size_t kFewestLines = 4;
// Neighbouring lines of a ruling turn from each other by at most this angle (perspective
// spreads a ruling's lines apart); all are within kWidestTurn of the line judged.
const double kMostTurn = 6.0 * std::numbers::pi / 180;
const double kWidestTurn = 15.0 * std::numbers::pi / 180;
// Pieces of one line lie within this many pixels of each other across it.
constexpr double kSameLine = 10;
// The spacing from one line to the next differs from the spacing before by at most this
// factor either way.
constexpr double kMostUneven = 2.0;

// A find as a straight line: a point on it and its direction, half a turn at most.
struct Line {
    CoursePoint at;
    double angle = 0;
    bool light = false;
};

Line LineOf(const FoundWire& wire) {
    const CoursePoint a = wire.points.front(), b = wire.points.back();
    double angle = std::atan2(b.y - a.y, b.x - a.x);
    if (angle < 0)
        angle += std::numbers::pi;
    return {{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, angle, wire.polarity == LinePolarity::Light};
}

// How far two directions turn from each other, at most a quarter turn.
double Turn(double a, double b) {
    const double turn = std::abs(a - b);
    return std::min(turn, std::numbers::pi - turn);
}

// A neighbour's place across the judged line (signed, pixels, where it crosses the judged
// line's normal through its middle) and its direction.
struct Across {
    double offset;
    double angle;
};

// The lines of the judged one's polarity and about its direction, in their order across it,
// pieces of one line counted once.
std::vector<Across> LinesBeside(const std::vector<Line>& lines, const Line& judged) {
    const CoursePoint normal{-std::sin(judged.angle), std::cos(judged.angle)};
    std::vector<Across> beside;
    for (const Line& other : lines) {
        if (other.light != judged.light || Turn(other.angle, judged.angle) > kWidestTurn)
            continue;
        const CoursePoint along{std::cos(other.angle), std::sin(other.angle)};
        const double dx = other.at.x - judged.at.x, dy = other.at.y - judged.at.y;
        const double offset =
            (dx * along.y - dy * along.x) / (normal.x * along.y - normal.y * along.x);
        beside.push_back({offset, other.angle});
    }
    std::sort(beside.begin(), beside.end(),
              [](const Across& a, const Across& b) { return a.offset < b.offset; });
    std::vector<Across> distinct;
    for (const Across& a : beside)
        if (distinct.empty() || a.offset - distinct.back().offset > kSameLine)
            distinct.push_back(a);
    return distinct;
}

// How many lines run on evenly from `lines[from]` going `way` (+1 or -1), each nearly
// parallel to the one before, each spacing close to the one before; `spacing` is the one
// before the first step, 0 when there is none.
std::size_t EvenRun(const std::vector<Across>& lines, std::size_t from, int way, double spacing) {
    std::size_t count = 0;
    for (std::size_t k = from; way > 0 ? k + 1 < lines.size() : k > 0; k += way, ++count) {
        const Across& next = lines[k + way];
        const double step = std::abs(next.offset - lines[k].offset);
        if (Turn(next.angle, lines[k].angle) > kMostTurn ||
            (spacing > 0 && (step > kMostUneven * spacing || step * kMostUneven < spacing)))
            break;
        spacing = step;
    }
    return count;
}

// Whether `lines[judged]` is one of a ruling.
bool InRuling(const std::vector<Line>& lines, std::size_t judged) {
    const std::vector<Across> beside = LinesBeside(lines, lines[judged]);
    const auto self = std::find_if(beside.begin(), beside.end(),
                                   [](const Across& a) { return std::abs(a.offset) <= kSameLine; });
    if (self == beside.end())
        return false;
    const auto at = static_cast<std::size_t>(self - beside.begin());
    // The spacing on one side is the first the other side's run is held to.
    const double ahead = at + 1 < beside.size() ? beside[at + 1].offset - self->offset : 0;
    const double behind = at > 0 ? self->offset - beside[at - 1].offset : 0;
    const std::size_t run = 1 + EvenRun(beside, at, 1, behind) + EvenRun(beside, at, -1, ahead);
    return run >= kFewestLines;
}

} // namespace

std::vector<FoundWire> WithoutRulings(std::vector<FoundWire> wires) {
    std::vector<Line> lines;
    for (const FoundWire& wire : wires)
        lines.push_back(LineOf(wire));
    std::vector<FoundWire> kept;
    for (std::size_t i = 0; i < wires.size(); ++i)
        if (!InRuling(lines, i))
            kept.push_back(std::move(wires[i]));
    return kept;
}
