#pragma once

#include "document/retouch_document.h"
#include "document/retouching_record.h"

#include <cstdint>
#include <functional>
#include <span>

struct ReplayResult {
    std::int32_t stepsReplayed = 0;
    // Wire positions, Stamp targets and patterns that lay off the picture. A Stamp with either
    // point off the picture is left out whole.
    std::int64_t pointsSkipped = 0;
    bool cancelled = false;
};

// Called before each step with the steps done so far and the whole count; returns false to
// stop there.
using ReplayProgress = std::function<bool(std::int32_t done, std::int32_t total)>;

// Makes `steps` again on the document's picture through the tools, each step an undo step of
// its own and a step of the document's record, exactly as they were made: replayed onto the
// picture they were made on, they give the same pixels.
ReplayResult ReplayRecord(RetouchDocument& document, std::span<const RecordStep> steps,
                          const ReplayProgress& progress = {});
