#pragma once

#include "core/image.h"

#include <cstdint>
#include <deque>

// A rectangle of the picture in top-down coordinates, right and bottom exclusive.
struct PictureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return left >= right || top >= bottom; }
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The pixels of one square as they were before a retouching step.
struct UndoRecord {
    std::int32_t kind = 0; // 0 = patch record, the only kind made
    CxImage patch;
    std::int32_t left = 0;   // picture column of the patch's left column
    std::int32_t bottom = 0; // container row (counted from the bottom) of its bottom row
    std::int32_t step = 0;   // the records of one step share it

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
    // Records a copy of `patch`. With joinStep the record joins the open step; otherwise it
    // closes a step of its own. Drops at most one old step.
    void Push(const CxImage& patch, std::int32_t left, std::int32_t bottom, bool joinStep);
    void CloseStep();
    // Restores the newest step's records, newest first, and returns the top-down rectangle
    // they cover (empty when there was nothing to undo).
    PictureRect UndoLastStep();

    std::int64_t RecordCount() const { return static_cast<std::int64_t>(records_.size()); }
    std::int32_t StepCount() const { return stepCount_; }
    std::int64_t ByteTotal() const { return byteTotal_; }
    std::int64_t ByteBudget() const { return byteBudget_; }
    void SetByteBudget(std::int64_t bytes) { byteBudget_ = bytes; }

private:
    void Trim();
    void Restore(const UndoRecord& record, PictureRect& rect);

    std::deque<UndoRecord> records_;
    CxImage* target_ = nullptr;
    std::int32_t stepCount_ = 0;
    std::int32_t stepCounter_ = 0;
    std::int64_t byteTotal_ = 0;
    std::int64_t byteBudget_ = 0;
};
