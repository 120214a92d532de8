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

PictureRect Union(const PictureRect& a, const PictureRect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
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

void UndoHistory::Push(const CxImage& patch, std::int32_t left, std::int32_t bottom,
                       bool joinStep) {
    UndoRecord record;
    record.patch.CopyFrom(patch);
    record.left = left;
    record.bottom = bottom;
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

void UndoHistory::Restore(const UndoRecord& record, PictureRect& rect) {
    const CxImage& patch = record.patch;
    if (record.kind != 0 || !patch.HasPixels() || target_ == nullptr)
        return;
    CxImage& picture = *target_;
    const int width = patch.Width();
    const int height = patch.Height();
    for (int i = 0; i < height; ++i) {
        const int row = record.bottom + i;
        if (row < 0 || row >= picture.Height())
            continue;
        for (int j = 0; j < width; ++j) {
            const int column = record.left + j;
            if (column >= 0 && column < picture.Width())
                picture.SetPixel(column, row, patch.PixelColor(j, i));
        }
    }
    const int pictureHeight = picture.Height();
    rect = Union(rect, {record.left, pictureHeight - record.bottom - height, record.left + width,
                        pictureHeight - record.bottom});
}

PictureRect UndoHistory::UndoLastStep() {
    PictureRect rect;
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
