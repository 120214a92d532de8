#pragma once

#include "core/geometry.h"
#include "core/image.h"

#include <cstdint>
#include <deque>

// The pixels of one square as they were before a retouching step.
struct UndoRecord {
    std::int32_t kind = 0; // 0 = patch record, the only kind made
    CxImage patch;
    Point topLeft;         // where the patch's top-left pixel lies in the picture, top-down
    std::int32_t step = 0; // the records of one step share it

    std::int64_t Cost() const { return 20 + patch.DataSize(); }
};

// The document's undo steps: runs of records sharing a step number, oldest at the front.
// At most `StepLimit` closed steps are kept, and beyond the byte budget the oldest step goes
// on the next push, but never the newest closed step for the budget alone. Byte counts are
// 64-bit: half the memory of a machine with more than 4 GiB does not fit in 32 bits.
class UndoHistory {
public:
    static constexpr std::int32_t kStepLimit = 200;

    // Clears the history and restores into `picture` from now on; the byte budget becomes
    // half of the machine's physical memory.
    void Attach(CxImage& picture);
    void Clear();
    // Records a copy of `patch`, whose top-left pixel lies at `topLeft` in the picture. With
    // joinStep the record joins the open step; otherwise it closes a step of its own. Drops at
    // most one old step.
    void Push(const CxImage& patch, Point topLeft, bool joinStep);
    void CloseStep();
    // Restores the newest step's records, newest first, and returns the top-down rectangle
    // they cover (empty when there was nothing to undo).
    Rect UndoLastStep();

    std::int64_t RecordCount() const { return static_cast<std::int64_t>(records_.size()); }
    std::int32_t StepCount() const { return stepCount_; }
    std::int64_t ByteTotal() const { return byteTotal_; }
    std::int64_t ByteBudget() const { return byteBudget_; }
    void SetByteBudget(std::int64_t bytes) { byteBudget_ = bytes; }

private:
    void Trim();
    void Restore(const UndoRecord& record, Rect& rect);

    std::deque<UndoRecord> records_;
    CxImage* target_ = nullptr;
    std::int32_t stepCount_ = 0;
    std::int32_t stepCounter_ = 0;
    std::int64_t byteTotal_ = 0;
    std::int64_t byteBudget_ = 0;
};
