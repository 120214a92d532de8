#pragma once

#include "core/geometry.h"
#include "core/image.h"
#include "document/step_info.h"

#include <cstdint>
#include <deque>
#include <vector>

// Pixels a retouching step changes: a square as it was before a tool's position, while the step
// is open; once it is closed, a row of the pixels the step covers, as they were before the step
// while it is done and as the step left them while it is undone. Undo and Redo swap them with
// the picture's, so one copy serves both ways.
struct UndoRecord {
    CxImage patch;
    Point topLeft; // where the patch's top-left pixel lies in the picture, top-down

    std::int64_t Cost() const { return 20 + patch.DataSize(); }
    Rect Square() const {
        return {topLeft.x, topLeft.y, topLeft.x + patch.Width(), topLeft.y + patch.Height()};
    }
};

// The document's retouching steps, oldest first: those Undo takes back, then those Redo brings
// back. Records are pushed into the open step until CloseStep makes it the newest step, which
// drops the steps that could have been redone. At most `kStepLimit` steps are kept (checked
// as a step closes); beyond the byte budget (every record counts, undone or not) a push drops
// the oldest closed step, at most one per push, so the step being recorded always stays. Only
// done steps are dropped, so every step kept can be reached from the picture as it stands. Byte
// counts are 64-bit: half the memory of a machine with more than 4 GiB does not fit in 32 bits.
class UndoHistory {
public:
    static constexpr std::int32_t kStepLimit = 200;

    // Clears the history and restores into `picture` from now on; the byte budget becomes
    // half of the machine's physical memory.
    void Attach(CxImage& picture);
    void Clear();
    // Records `patch`, the pixels at `topLeft` before the open step changes them. Records cut
    // from the picture share its pixel layout; others are never restored.
    void Push(CxImage patch, Point topLeft);
    // The open step becomes the newest step, named by `info`, its squares kept as the rows
    // they cover inside the picture; nothing when it holds no record.
    void CloseStep(const StepInfo& info);

    // Each takes back or brings back one step, or goes to the state after the oldest
    // `undoCount` steps, and returns the top-down rectangle that changed (empty when nothing
    // did). The open step's records are dropped first: they changed nothing, or the stroke
    // that pushed them would have closed its step.
    Rect Undo();
    Rect Redo();
    Rect JumpTo(std::int32_t undoCount);

    // Steps held, oldest first; the first UndoCount() of them are done.
    std::int32_t StepCount() const { return static_cast<std::int32_t>(steps_.size()); }
    std::int32_t UndoCount() const { return undoCount_; }
    std::int32_t RedoCount() const { return StepCount() - undoCount_; }
    const StepInfo& Info(std::int32_t step) const { return steps_[step].info; }
    const std::vector<UndoRecord>& Records(std::int32_t step) const { return steps_[step].records; }
    // Steps dropped for the limit or the budget since the history was attached or cleared.
    std::int32_t DroppedCount() const { return droppedCount_; }

    // Turns `picture`, a copy of the picture as the done steps left it, into the state before
    // the oldest step held: the picture as opened while no step was dropped.
    void RebuildOldest(CxImage& picture) const;

    std::int64_t RecordCount() const { return recordCount_; }
    std::int64_t ByteTotal() const { return byteTotal_; }
    std::int64_t ByteBudget() const { return byteBudget_; }
    void SetByteBudget(std::int64_t bytes) { byteBudget_ = bytes; }

private:
    struct Step {
        StepInfo info;
        std::vector<UndoRecord> records;
    };

    // Drops the oldest step when `needed` and it is done.
    void DropOldestIf(bool needed);
    void DropOpenStep();
    void Forget(const std::vector<UndoRecord>& records);
    Rect UndoOne();
    Rect RedoOne();

    std::deque<Step> steps_;
    std::vector<UndoRecord> open_;
    CxImage* target_ = nullptr;
    std::int32_t undoCount_ = 0;
    std::int32_t droppedCount_ = 0;
    std::int64_t recordCount_ = 0;
    std::int64_t byteTotal_ = 0;
    std::int64_t byteBudget_ = 0;
};
