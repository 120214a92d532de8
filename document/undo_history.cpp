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

// The rows of the picture that `records` cover, each with the span from the leftmost to the
// rightmost pixel any of them covers there (right exclusive), inside the picture.
struct RowSpans {
    int top = 0;
    std::vector<std::pair<int, int>> spans;
};

RowSpans CoveredRows(const std::vector<UndoRecord>& records, const CxImage& picture) {
    Rect bounds;
    for (const UndoRecord& record : records)
        bounds = Union(bounds, Intersect(record.Square(), picture.Bounds()));
    RowSpans rows{bounds.top, std::vector<std::pair<int, int>>(std::max(bounds.Height(), 0),
                                                               {picture.Width(), 0})};
    for (const UndoRecord& record : records) {
        const Rect inside = Intersect(record.Square(), picture.Bounds());
        for (int y = inside.top; y < inside.bottom; ++y) {
            auto& [left, right] = rows.spans[y - rows.top];
            left = std::min(left, inside.left);
            right = std::max(right, inside.right);
        }
    }
    return rows;
}

// A stroke pushes a square at every position, a few pixels apart: undone as pushed, each pixel
// would move many times over. The step keeps instead one record per row it covers, holding the
// pixels of the row's span as they were before the step: the picture as the step left it, with
// the records laid over it newest first as Undo would. Records of another depth are never
// restored and are left out. Empty when memory for the rows cannot be had.
std::vector<UndoRecord> RowRecords(const std::vector<UndoRecord>& records, CxImage& picture) {
    const RowSpans rows = CoveredRows(records, picture);
    const int bytes = StoredBytesPerPixel(picture);
    std::vector<UndoRecord> rowRecords;
    std::vector<std::size_t> recordOfRow(rows.spans.size());
    for (std::size_t i = 0; i < rows.spans.size(); ++i) {
        const auto [left, right] = rows.spans[i];
        if (left >= right)
            continue;
        const int y = rows.top + static_cast<int>(i);
        recordOfRow[i] = rowRecords.size();
        UndoRecord& row = rowRecords.emplace_back(UndoRecord{CxImage(), {left, y}});
        if (!row.patch.Create(right - left, 1, picture.BitsPerPixel()))
            return {};
        std::memcpy(row.patch.TopDownRow(0), picture.TopDownRow(y) + std::int64_t{left} * bytes,
                    static_cast<std::size_t>(right - left) * bytes);
    }
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->patch.BitsPerPixel() != picture.BitsPerPixel())
            continue;
        const Rect inside = Intersect(record->Square(), picture.Bounds());
        for (int y = inside.top; y < inside.bottom; ++y) {
            UndoRecord& row = rowRecords[recordOfRow[y - rows.top]];
            std::memcpy(row.patch.TopDownRow(0) + std::int64_t{inside.left - row.topLeft.x} * bytes,
                        record->patch.TopDownRow(y - record->topLeft.y) +
                            std::int64_t{inside.left - record->topLeft.x} * bytes,
                        static_cast<std::size_t>(inside.Width()) * bytes);
        }
    }
    return rowRecords;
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
    std::vector<UndoRecord> rows;
    if (target_ != nullptr)
        rows = RowRecords(open_, *target_);
    if (rows.empty()) {
        rows = std::move(open_);
    } else {
        Forget(open_);
        for (const UndoRecord& row : rows) {
            byteTotal_ += row.Cost();
            ++recordCount_;
        }
    }
    open_.clear();
    steps_.push_back({info, std::move(rows)});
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
