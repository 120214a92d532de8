#include "tools/wire_tool.h"

#include "retouch/patch.h"
#include "retouch/refined_wire_removal.h"
#include "retouch/wire_detection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>

namespace {

// The patch carries this much context around the disc the removal works on.
constexpr int kContext = 10;

// How many course points either side give a traced course's direction: over a shorter reach
// the course's small bends, where it bridges a hidden stretch, turn the direction away from
// the wire's, and the removal, which then looks only near that direction, misses it.
constexpr std::ptrdiff_t kCourseReach = 8;

int PatchRadius(int outlineSize) {
    return outlineSize / 2 + kContext;
}

// i * d / n rounded to the nearest integer, halves away from zero.
int RoundedStep(int i, int d, int n) {
    const auto step = static_cast<int>((2 * std::int64_t{i} * std::abs(d) + n) / (2 * n));
    return d < 0 ? -step : step;
}

// The pixels of the straight line after `from` up to `to`: one per step along the longer
// axis. Just `to` when the two are the same.
std::vector<Point> LineAfter(Point from, Point to) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return {to};
    std::vector<Point> line;
    line.reserve(n);
    for (int i = 1; i <= n; ++i)
        line.push_back({from.x + RoundedStep(i, dx, n), from.y + RoundedStep(i, dy, n)});
    return line;
}

} // namespace

WireTool::WireTool(RetouchDocument& document, WireMode mode)
    : document_(document), mode_(mode), nextSeed_(std::random_device{}()),
      seeds_(std::random_device{}()) {}

bool WireTool::Remove(CxImage& patch, int outlineSize, const PatchSite& site) {
    if (RemovesRefined())
        return RemoveWireRefined(patch, outlineSize / 2, random_, StrokeDirectionHere(), &stroke_,
                                 site);
    return RemoveWire(patch, mode_, kWireWindow, kWireBorder, nullptr, random_);
}

StrokeDirection WireTool::StrokeDirectionHere() const {
    if (givenDirection_)
        return *givenDirection_;
    if (recent_.size() < 2)
        return {};
    const Point from = recent_.front();
    const Point to = recent_.back();
    // The patch's rows run upwards.
    return {static_cast<float>(to.x - from.x), static_cast<float>(from.y - to.y)};
}

void WireTool::OnToolButtonDown(Point point, int outlineSize) {
    // A press always starts a stroke; one whose release never came ends first.
    if (strokeUnderWay_)
        OnToolButtonUp();
    recent_.clear();
    BeginStep(StepInfo::Kind::WireStroke);
    Step(point, outlineSize);
}

void WireTool::StartStroke(std::uint32_t seed) {
    strokeUnderWay_ = true;
    random_.seed(seed);
    stroke_ = {};
    recorded_ = {StepInfo::Kind::WireStroke, false, seed, {}};
}

void WireTool::BeginStep(StepInfo::Kind kind) {
    step_ = {kind, false, 0, 0};
}

void WireTool::Step(Point point, int outlineSize) {
    CxImage& picture = document_.Picture();
    // The view reports only points over the picture; anything else is ignored the same way.
    if (!picture.Bounds().Contains(point))
        return;
    if (!strokeUnderWay_) {
        StartStroke(nextSeed_);
        nextSeed_ = seeds_();
    }
    // Renewed at a position that is kept, so that the record's renewals each come before one.
    if (renewBase_ && !recorded_.positions.empty()) {
        document_.RefreshStrokeBase();
        recorded_.renewals.push_back(recorded_.positions.size());
    }
    renewBase_ = false;
    // Along a traced course each position neighbours the last; one farther than the disc's
    // radius starts another wire (remove-wires strings several into one step), which what the
    // stroke remembers of the last one's course and width would only mislead.
    if (step_.kind == StepInfo::Kind::TracedWire && step_.positions > 0 &&
        std::max(std::abs(point.x - last_.x), std::abs(point.y - last_.y)) > outlineSize / 2)
        stroke_ = {};
    document_.SetWireClicked();
    last_ = point;
    if (recent_.size() == kRecentPositions)
        recent_.erase(recent_.begin());
    recent_.push_back(last_);
    const int r = PatchRadius(outlineSize);
    const Rect square = SquareAround(point, r);

    CxImage patch;
    ExtractPatch(document_.StrokeBase(), point, r, patch);
    strokePushed_ = true;
    CxImage before;
    ExtractPatch(picture, point, r, before);
    // Recorded whether or not the removal succeeds, joining the stroke's open step.
    document_.History().Push(std::move(before), {square.left, square.top});
    ++step_.positions;
    step_.refined = RemovesRefined();
    step_.size = outlineSize;
    recorded_.refined = RemovesRefined();
    recorded_.positions.push_back({point, outlineSize, StrokeDirectionHere()});

    if (!Remove(patch, outlineSize, {point, PatchInside(picture, point, r)}))
        return;
    strokeChanged_ = true;
    MakeDiscMask(patch, outlineSize / 2);
    PastePatch(picture, patch, {square.left, square.top}, &patch);
    document_.PictureChanged(square);
}

void WireTool::OnToolMouseMove(Point point, int outlineSize, bool leftButtonDown) {
    if (document_.WireClicked() && leftButtonDown)
        Step(point, outlineSize);
}

void WireTool::OnToolSegment(Point point, int outlineSize) {
    if (!document_.WireClicked()) {
        OnToolButtonDown(point, outlineSize);
        return;
    }
    BeginStep(StepInfo::Kind::StraightWire);
    // The segment goes on from the previous position, and so does the stroke's direction.
    for (const Point p : LineAfter(last_, point))
        Step(p, outlineSize);
}

WireCourseTracer* WireTool::TracerTo(Point point) {
    if (!document_.WireClicked() || !document_.Picture().Bounds().Contains(point))
        return nullptr;
    if (!tracer_ || tracer_->From() != last_ || tracerRevision_ != document_.PictureRevision()) {
        tracer_.emplace(document_.PictureBeforeStroke(), last_);
        tracerRevision_ = document_.PictureRevision();
    }
    return &*tracer_;
}

std::optional<WireCourse> WireTool::CourseTo(Point point) {
    WireCourseTracer* tracer = TracerTo(point);
    if (tracer == nullptr)
        return std::nullopt;
    return tracer->FollowTo(point);
}

void WireTool::OnToolTrace(Point point, int outlineSize) {
    WireCourseTracer* tracer = TracerTo(point);
    if (tracer == nullptr) {
        OnToolButtonDown(point, outlineSize);
        return;
    }
    BeginStep(StepInfo::Kind::TracedWire);
    // Traced afresh, as the command line traces, whatever the pointer followed before.
    FollowCourse(tracer->TraceTo(point).points, outlineSize);
}

void WireTool::FollowCourse(const std::vector<CoursePoint>& points, int outlineSize) {
    const auto last = static_cast<std::ptrdiff_t>(points.size()) - 1;
    for (std::ptrdiff_t i = 0; i <= last; ++i) {
        const Point pixel{static_cast<int>(std::lround(points[i].x)),
                          static_cast<int>(std::lround(points[i].y))};
        if (pixel == last_)
            continue;
        // The course's direction over a few points either side; the patch's rows run upwards.
        const CoursePoint& behind = points[std::max<std::ptrdiff_t>(i - kCourseReach, 0)];
        const CoursePoint& ahead = points[std::min(i + kCourseReach, last)];
        givenDirection_ = StrokeDirection{static_cast<float>(ahead.x - behind.x),
                                          static_cast<float>(behind.y - ahead.y)};
        Step(pixel, outlineSize);
    }
    givenDirection_.reset();
}

int WireTool::SizeForWidth(double width) {
    // Four pixels of background beyond each edge of the wire, and the course's small error.
    const int radius = static_cast<int>(std::ceil(std::max(width, 0.0) / 2 + 4));
    return std::clamp(2 * radius + 1, kSmallestSize, kLargestSize);
}

void WireTool::OnToolRemoveAlong(const std::vector<std::vector<CoursePoint>>& courses,
                                 const std::vector<double>& widths) {
    if (strokeUnderWay_)
        OnToolButtonUp();
    recent_.clear();
    BeginStep(StepInfo::Kind::TracedWire);
    for (std::size_t i = 0; i < courses.size() && i < widths.size(); ++i) {
        // Each wire from the picture as the ones before it left it: read from the picture
        // before the step, a later wire's discs would bring an earlier one back where they
        // cross or run close.
        renewBase_ = i > 0;
        FollowCourse(courses[i], SizeForWidth(widths[i]));
    }
    OnToolButtonUp();
}

void WireTool::OnToolButtonUp() {
    strokeUnderWay_ = false;
    renewBase_ = false;
    if (!strokeChanged_)
        return;
    if (strokePushed_)
        document_.History().CloseStep(step_);
    recorded_.kind = step_.kind;
    document_.AddRecordStep(std::move(recorded_));
    recorded_ = {};
    // A drag without a press since, which the wire-click flag allows, is a stroke of its own.
    BeginStep(StepInfo::Kind::WireStroke);
    document_.MarkModified(true);
    strokePushed_ = false;
    document_.StrokeEnded();
    strokeChanged_ = false;
}

void WireTool::Replay(const WireStrokeStep& stroke) {
    if (strokeUnderWay_)
        OnToolButtonUp();
    refined_ = stroke.refined;
    recent_.clear();
    BeginStep(stroke.kind);
    StartStroke(stroke.seed);
    auto renewal = stroke.renewals.begin();
    for (std::size_t i = 0; i < stroke.positions.size(); ++i) {
        if (renewal != stroke.renewals.end() && *renewal == i) {
            renewBase_ = true;
            ++renewal;
        }
        givenDirection_ = stroke.positions[i].direction;
        Step(stroke.positions[i].point, stroke.positions[i].size);
    }
    givenDirection_.reset();
    OnToolButtonUp();
}

std::vector<Point> WireTool::DetectionAt(Point point, int outlineSize) const {
    const CxImage& picture = document_.Picture();
    if (!picture.Bounds().Contains(point))
        return {};
    const int r = PatchRadius(outlineSize);
    // Between strokes the stroke base is the picture; reading the picture spares a copy of
    // the base when none has been taken since the picture was opened.
    CxImage patch;
    ExtractPatch(picture, point, r, patch);
    const std::vector<PatchPixel> found =
        RemovesRefined()
            ? FindWireRefined(patch, outlineSize / 2, {}, {point, PatchInside(picture, point, r)})
            : FindWire(patch, kWireWindow, kWireBorder);
    // Patch rows count from the bottom.
    const Point bottomLeft{point.x - r, point.y + r};
    std::vector<Point> pixels;
    pixels.reserve(found.size());
    for (const PatchPixel p : found) {
        const Point q{bottomLeft.x + p.x, bottomLeft.y - p.y};
        if (picture.Bounds().Contains(q))
            pixels.push_back(q);
    }
    return pixels;
}
