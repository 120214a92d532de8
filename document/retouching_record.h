#pragma once

#include "core/geometry.h"
#include "document/step_info.h"
#include "retouch/wire_line_search.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What replaying a retouching step needs, as the step was made: the tools' inputs after they
// resolved them (a straight line or a traced course as the positions it became, the jitter's
// seed, the refined removal's direction at each position), so that replaying a record onto the
// picture it was made on gives the same pixels.

// One position of a Wire stroke. The direction is the one the refined removal took there.
struct WirePosition {
    Point point;
    int size = 0; // the tool's size at this position
    StrokeDirection direction;
};

struct WireStrokeStep {
    StepInfo::Kind kind = StepInfo::Kind::WireStroke;
    bool refined = false;
    std::uint32_t seed = 0;
    std::vector<WirePosition> positions;
    // Before the positions at these indices, in increasing order, the picture as it then
    // stood became the one the positions read from: removing several wires in one step, each
    // is removed from what the ones before it left, so that none comes back where they cross.
    std::vector<std::size_t> renewals;
};

struct StampStep {
    int size = 0;
    Point target;
    // Where the pattern was taken from: the last preview before the commit; none when the
    // pointer did not move over the picture between the two clicks.
    std::optional<Point> pattern;
    bool colourCorrection = false;
};

using RecordStep = std::variant<WireStrokeStep, StampStep>;

// The picture a record was made on, to tell whether it is still the same on disk.
struct RecordedPicture {
    std::string path;
    int width = 0;
    int height = 0;
    std::string fingerprint;
};

// The steps made on a picture, oldest first, and the current point: the steps before it are
// done. Like the undo history's, the steps after it are kept until a new step discards them.
class RetouchingRecord {
public:
    void Clear() {
        steps_.clear();
        current_ = 0;
    }
    // Discards the steps after the current point and adds `step` as the newest, done.
    void Add(RecordStep step);
    // `current` is clamped to 0..StepCount().
    void MoveTo(std::int32_t current);

    const std::vector<RecordStep>& Steps() const { return steps_; }
    std::int32_t StepCount() const { return static_cast<std::int32_t>(steps_.size()); }
    std::int32_t Current() const { return current_; }

private:
    std::vector<RecordStep> steps_;
    std::int32_t current_ = 0;
};
