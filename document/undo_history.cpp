#include "document/undo_history.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

std::int64_t HalfPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::int64_t{1} << 31;
    return static_cast<std::int64_t>(pages) * pageSize / 2;
}

int StoredBytesPerPixel(const CxImage& image) {
    return image.IsPalette() ? 1 : 3;
}

// Calls rowOp(picture bytes, patch bytes, byte count) for each row of the record's square that
// lies inside the picture. A patch of another depth is left alone: its bytes mean other colours.
template <class Record, class RowOp>
void ForEachRowInside(Record& record, CxImage& picture, RowOp rowOp) {
    auto& patch = record.patch;
    if (!patch.HasPixels() || patch.BitsPerPixel() != picture.BitsPerPixel())
        return;
    const Rect inside = Intersect(record.Square(), picture.Bounds());
    if (inside.IsEmpty())
        return;
    const int bytes = StoredBytesPerPixel(picture);
    const auto count = static_cast<std::size_t>(inside.Width()) * bytes;
    const std::int64_t pictureOffset = std::int64_t{inside.left} * bytes;
    const std::int64_t patchOffset = std::int64_t{inside.left - record.topLeft.x} * bytes;
    for (int y = inside.top; y < inside.bottom; ++y)
        rowOp(picture.TopDownRow(y) + pictureOffset,
              patch.TopDownRow(y - record.topLeft.y) + patchOffset, count);
}

// The picture gets the record's pixels and the record the picture's.
void Swap(UndoRecord& record, CxImage& picture, Rect& rect) {
    rect = Union(rect, record.Square());
    ForEachRowInside(record, picture, [](std::uint8_t* to, std::uint8_t* from, std::size_t n) {
        std::swap_ranges(to, to + n, from);
    });
}

} // namespace

void UndoHistory::Attach(CxImage& picture) {
    Clear();
    target_ = &picture;
    byteBudget_ = HalfPhysicalMemory();
}

void UndoHistory::Clear() {
    steps_.clear();
    open_.clear();
    undoCount_ = 0;
    droppedCount_ = 0;
    recordCount_ = 0;
    byteTotal_ = 0;
}

void UndoHistory::Push(CxImage patch, Point topLeft) {
    UndoRecord& record = open_.emplace_back(UndoRecord{std::move(patch), topLeft});
    byteTotal_ += record.Cost();
    ++recordCount_;
    // The open step is the newest: every closed one may go for the budget.
    DropOldestIf(byteTotal_ > byteBudget_);
}

void UndoHistory::CloseStep(const StepInfo& info) {
    if (open_.empty())
        return;
    while (RedoCount() > 0) {
        Forget(steps_.back().records);
        steps_.pop_back();
    }
    steps_.push_back({info, std::move(open_)});
    open_.clear();
    ++undoCount_;
    DropOldestIf(StepCount() > kStepLimit);
}

void UndoHistory::Forget(const std::vector<UndoRecord>& records) {
    for (const UndoRecord& record : records)
        byteTotal_ -= record.Cost();
    recordCount_ -= static_cast<std::int64_t>(records.size());
}

void UndoHistory::DropOldestIf(bool needed) {
    if (!needed || undoCount_ == 0)
        return;
    Forget(steps_.front().records);
    steps_.pop_front();
    --undoCount_;
    ++droppedCount_;
}

void UndoHistory::DropOpenStep() {
    Forget(open_);
    open_.clear();
}

// Newest first: overlapping squares of one stroke end with the oldest pixels on top, and each
// record keeps what the later ones had left there, which Redo puts back in the other order.
Rect UndoHistory::UndoOne() {
    Rect rect;
    std::vector<UndoRecord>& records = steps_[--undoCount_].records;
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        Swap(*record, *target_, rect);
    return rect;
}

Rect UndoHistory::RedoOne() {
    Rect rect;
    for (UndoRecord& record : steps_[undoCount_++].records)
        Swap(record, *target_, rect);
    return rect;
}

Rect UndoHistory::Undo() {
    return JumpTo(undoCount_ - 1);
}

Rect UndoHistory::Redo() {
    return JumpTo(undoCount_ + 1);
}

Rect UndoHistory::JumpTo(std::int32_t undoCount) {
    Rect rect;
    if (target_ == nullptr || undoCount < 0 || undoCount > StepCount())
        return rect;
    DropOpenStep();
    while (undoCount_ > undoCount)
        rect = Union(rect, UndoOne());
    while (undoCount_ < undoCount)
        rect = Union(rect, RedoOne());
    return rect;
}

void UndoHistory::RebuildOldest(CxImage& picture) const {
    for (std::int32_t step = undoCount_; step-- > 0;) {
        const std::vector<UndoRecord>& records = steps_[step].records;
        for (auto record = records.rbegin(); record != records.rend(); ++record)
            ForEachRowInside(*record, picture,
                             [](std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
                                 std::memcpy(to, from, n);
                             });
    }
}
