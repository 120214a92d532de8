#pragma once

#include "core/geometry.h"
#include "document/retouch_document.h"
#include "document/retouching_record.h"
#include "retouch/refined_wire_removal.h"
#include "retouch/wire_course.h"
#include "retouch/wire_removal.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// The Wire tool's retouching steps, without any window. A stroke is a press, the positions of
// a drag with the left button held, and the release. Each position repairs the disc of radius
// size/2 around the point: its patch is cut from the stroke base image, so the removal never
// sees pixels the same stroke has changed, and its undo record from the current picture, so
// undoing the stroke's records newest first brings back the picture as it was. Points are
// top-down picture coordinates; `outlineSize` is the view's outline size (odd, 5..51).
class WireTool {
public:
    static constexpr int kSmallestSize = 5;
    static constexpr int kLargestSize = 51;

    // `mode` is WireMode::Remove, or WireMode::Mark to paint the detected wire red instead.
    explicit WireTool(RetouchDocument& document, WireMode mode = WireMode::Remove);

    // Makes the jitter of the removals repeatable: the next stroke's seed is `seed`, and the
    // seeds of the strokes after it follow from it.
    void SeedJitter(std::uint32_t seed) {
        nextSeed_ = seed;
        seeds_.seed(seed);
    }

    // Refined removal finds only the thin line crossing the disc and fills it from both of
    // its sides; mark mode always shows the standard detection.
    void SetRefined(bool on) { refined_ = on; }
    bool Refined() const { return refined_; }

    void OnToolButtonDown(Point point, int outlineSize);
    // A pointer position; repeats the press while the left button is held and a press has
    // happened since the picture was opened.
    void OnToolMouseMove(Point point, int outlineSize, bool leftButtonDown);
    // A press with Shift held: the stroke runs straight from the previous press or drag
    // position to `point`, one drag position per pixel of the line after the previous position
    // (that one is already done). With no previous position since the picture was opened it
    // is a plain press.
    void OnToolSegment(Point point, int outlineSize);
    // The course a press with Ctrl held at `point` would follow, as the pointer moves: the wire
    // traced from the previous press or drag position to `point`. Nothing with no previous
    // position since the picture was opened, or when `point` is off the picture. What the
    // tracing measured is kept for the next call while the previous position and the picture
    // stay the same, and a call costs about what the pointer moved.
    std::optional<WireCourse> CourseTo(Point point);
    // A press with Ctrl held: the stroke follows the course traced from the previous position
    // to `point`, one drag position per pixel of the course after the previous position, and
    // the refined removal takes the course's direction at each. With no previous position it
    // is a plain press.
    void OnToolTrace(Point point, int outlineSize);
    // Removes each wire along its course, all as one traced stroke (one undo step, one step
    // of the record): a position at each pixel of each course in turn, each with the course's
    // direction there and the tool size its wire's width calls for (SizeForWidth).
    void OnToolRemoveAlong(const std::vector<std::vector<CoursePoint>>& courses,
                           const std::vector<double>& widths);
    // The odd tool size whose disc holds a wire of `width` pixels with room for the background
    // on both of its sides, from which the refined removal fills it.
    static int SizeForWidth(double width);
    // Ends the stroke: when any of its removals succeeded, closes the undo step, counts one
    // modification, refreshes the stroke base image and adds the stroke to the document's
    // record.
    void OnToolButtonUp();

    // Makes a recorded stroke again: its positions at their sizes, with its seed and, in
    // refined mode, the directions it took. Positions off the picture are left out. Leaves the
    // refined setting as the stroke had it.
    void Replay(const WireStrokeStep& stroke);

    // The picture pixels a press at `point` would change now, in the chosen mode. Costs less
    // than the press: one patch cut from the current picture and the detection alone.
    std::vector<Point> DetectionAt(Point point, int outlineSize) const;

private:
    // A press or drag position of the stroke.
    void Step(Point point, int outlineSize);
    // A press starts the stroke's step, of the kind of the press.
    void BeginStep(StepInfo::Kind kind);
    // The first position of a stroke, or the press that starts it: each stroke has a seed of
    // its own and starts without what earlier strokes found, so that its record replays alone.
    void StartStroke(std::uint32_t seed);
    // Whether the chosen removal is the refined one.
    bool RemovesRefined() const { return refined_ && mode_ == WireMode::Remove; }
    // `site`: where the patch was cut.
    bool Remove(CxImage& patch, int outlineSize, const PatchSite& site);
    // The tracer from the previous position, measured on the current picture; none when a
    // course cannot be traced to `point`.
    WireCourseTracer* TracerTo(Point point);
    // A position at each pixel of `points` after the previous position, each given the
    // course's direction there.
    void FollowCourse(const std::vector<CoursePoint>& points, int outlineSize);
    // Which way the stroke has been running over its last few positions; unknown at a press.
    StrokeDirection StrokeDirectionHere() const;

    // The direction at the position being repaired when it is given: along a traced course,
    // the course's; in a stroke replayed, the one recorded.
    std::optional<StrokeDirection> givenDirection_;
    std::optional<WireCourseTracer> tracer_;
    std::uint64_t tracerRevision_ = 0;

    RetouchDocument& document_;
    WireMode mode_;
    bool refined_ = false;
    bool strokePushed_ = false;
    bool strokeChanged_ = false;
    // What the open undo step is, for the History panel.
    StepInfo step_;
    // The last position repaired; valid while the document's wire-click flag is set, which
    // opening a picture clears.
    Point last_{0, 0};
    // The stroke's latest positions, oldest first, for its direction: a user follows a wire
    // along its length, so the refined removal takes the line that runs the stroke's way.
    static constexpr std::size_t kRecentPositions = 8;
    std::vector<Point> recent_;
    // Where the refined removals found the wire along the stroke, and its widths.
    WireStroke stroke_;
    WireJitterRandom random_;
    std::uint32_t nextSeed_;
    std::mt19937 seeds_;
    bool strokeUnderWay_ = false;
    // The next position on the picture reads from the picture as it then stands, not as it
    // stood before the stroke (the next of several wires removed in one step).
    bool renewBase_ = false;
    // The stroke under way, as the record keeps it.
    WireStrokeStep recorded_;
};
