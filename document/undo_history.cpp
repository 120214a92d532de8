#include "document/undo_history.h"

#include <algorithm>
#include <unistd.h>

namespace {

std::int64_t HalfPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::int64_t{1} << 31;
    return static_cast<std::int64_t>(pages) * pageSize / 2;
}

} // namespace

void UndoHistory::Attach(CxImage& picture) {
    Clear();
    target_ = &picture;
    byteBudget_ = HalfPhysicalMemory();
}

void UndoHistory::Clear() {
    records_.clear();
    stepCount_ = 0;
    stepCounter_ = 0;
    byteTotal_ = 0;
}

void UndoHistory::Push(const CxImage& patch, Point topLeft, bool joinStep) {
    UndoRecord record;
    record.patch.CopyFrom(patch);
    record.topLeft = topLeft;
    record.step = stepCounter_;
    if (!joinStep) {
        ++stepCount_;
        ++stepCounter_;
    }
    byteTotal_ += record.Cost();
    records_.push_back(std::move(record));
    Trim();
}

void UndoHistory::CloseStep() {
    ++stepCount_;
    ++stepCounter_;
}

void UndoHistory::Trim() {
    if (!(stepCount_ > kStepLimit || (stepCount_ > 1 && byteTotal_ > byteBudget_)))
        return;
    const std::int32_t oldest = records_.front().step;
    while (!records_.empty() && records_.front().step == oldest) {
        byteTotal_ -= records_.front().Cost();
        records_.pop_front();
    }
    --stepCount_;
}

void UndoHistory::Restore(const UndoRecord& record, Rect& rect) {
    const CxImage& patch = record.patch;
    if (record.kind != 0 || !patch.HasPixels() || target_ == nullptr)
        return;
    CxImage& picture = *target_;
    const Point at = record.topLeft;
    const Rect square{at.x, at.y, at.x + patch.Width(), at.y + patch.Height()};
    rect = Union(rect, square);
    const Rect inside = Intersect(square, picture.Bounds());
    if (inside.IsEmpty())
        return;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            picture.SetColourAt({x, y}, patch.ColourAt({x - at.x, y - at.y}));
}

Rect UndoHistory::UndoLastStep() {
    Rect rect;
    if (records_.empty())
        return rect;
    const std::int32_t newest = records_.back().step;
    while (!records_.empty() && records_.back().step == newest) {
        Restore(records_.back(), rect);
        byteTotal_ -= records_.back().Cost();
        records_.pop_back();
    }
    --stepCount_;
    return rect;
}
