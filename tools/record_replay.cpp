/*
 * Plays recorded steps in order through one Wire tool and one Stamp tool on the same document,
 * tallying the points that miss the picture.
 */
#include "tools/record_replay.h"

#include "tools/stamp_tool.h"
#include "tools/wire_tool.h"

#include <variant>

namespace {

std::int64_t PointsOff(const WireStrokeStep& stroke, const Rect& bounds) {
    std::int64_t off = 0;
    for (const WirePosition& position : stroke.positions)
        off += bounds.Contains(position.point) ? 0 : 1;
    return off;
}

// Gives 0 to 2; a stamp recorded without a pattern can only miss by its target.
std::int64_t PointsOff(const StampStep& stamp, const Rect& bounds) {
    const bool patternOff = stamp.pattern && !bounds.Contains(*stamp.pattern);
    return (bounds.Contains(stamp.target) ? 0 : 1) + (patternOff ? 1 : 0);
}

} // namespace

ReplayResult ReplayRecord(RetouchDocument& document, std::span<const RecordStep> steps,
                          const ReplayProgress& progress) {
    WireTool wire(document);
    StampTool stamp(document);
    ReplayResult result;
    const auto total = static_cast<std::int32_t>(steps.size());
    for (const RecordStep& step : steps) {
        // With three steps the callback sees 0, 1 and 2, never 3; stopping keeps the steps already
        // made.
        if (progress && !progress(result.stepsReplayed, total)) {
            result.cancelled = true;
            break;
        }
        const Rect bounds = document.Picture().Bounds();
        if (const auto* stroke = std::get_if<WireStrokeStep>(&step)) {
            // Only a tally: the tool itself passes over these positions.
            result.pointsSkipped += PointsOff(*stroke, bounds);
            wire.Replay(*stroke);
        } else {
            const StampStep& stamped = std::get<StampStep>(step);
            const std::int64_t off = PointsOff(stamped, bounds);
            result.pointsSkipped += off;
            // With just the pattern off, the tool would ignore the move yet still commit an
            // unchanged square as an undo step.
            if (off == 0)
                stamp.Replay(stamped);
        }
        // Stamps left out count too.
        ++result.stepsReplayed;
    }
    return result;
}
