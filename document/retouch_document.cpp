#include "document/retouch_document.h"

#include <algorithm>
#include <cstring>
#include <utility>

void RetouchDocument::OpenPicture(CxImage picture) {
    picture_ = std::move(picture);
    ++pictureRevision_;
    wireClicked_ = false;
    MarkModified(false);
    history_.Attach(picture_);
    record_.Clear();
    strokeBase_.Destroy();
    strokeBaseStale_ = true;
}

void RetouchDocument::ClosePicture() {
    picture_.Destroy();
    ++pictureRevision_;
    strokeBase_.Destroy();
    strokeBaseStale_ = false;
    wireClicked_ = false;
    MarkModified(false);
    history_.Clear();
    record_.Clear();
}

void RetouchDocument::MarkModified(bool on) {
    if (!on) {
        modificationCount_ = savedCount_ = 0;
        return;
    }
    // A new step after undoing past the save: the same count no longer means the same picture.
    if (modificationCount_ < savedCount_)
        savedCount_ = -1;
    ++modificationCount_;
}

bool RetouchDocument::SameLayout(const CxImage& a, const CxImage& b) {
    return a.HasPixels() && b.HasPixels() && a.Width() == b.Width() && a.Height() == b.Height() &&
           a.BitsPerPixel() == b.BitsPerPixel() && a.HasAlpha() == b.HasAlpha() &&
           !a.HasPasteMask() && !b.HasPasteMask();
}

const CxImage& RetouchDocument::StrokeBase() {
    if (strokeBaseStale_)
        RefreshStrokeBase();
    return strokeBase_;
}

// Runs once a stroke over the whole picture: copying into the pixels the base already holds
// avoids the page faults of a fresh allocation, which cost several copies.
void RetouchDocument::RefreshStrokeBase() {
    strokeBaseStale_ = false;
    if (!SameLayout(strokeBase_, picture_)) {
        strokeBase_.CopyFrom(picture_);
        return;
    }
    const int height = picture_.Height();
    // Rows lie top-down in one block, so the top row's pointer starts it.
    std::memcpy(strokeBase_.RowPointer(height - 1), picture_.RowPointer(height - 1),
                static_cast<std::size_t>(picture_.DataSize()));
    if (picture_.HasAlpha())
        std::memcpy(strokeBase_.AlphaRowPointer(height - 1), picture_.AlphaRowPointer(height - 1),
                    static_cast<std::size_t>(picture_.Width()) * height);
    for (int i = 0; i < picture_.PaletteSize(); ++i)
        strokeBase_.SetPaletteColor(i, picture_.PaletteColor(i));
    strokeBase_.SetDpiX(picture_.DpiX());
}

// Undoing a long stroke touches a few megabytes; copying the whole picture would cost tens of
// milliseconds. Squares are copied one by one unless they add up to more than the picture.
void RetouchDocument::RefreshStrokeBase(std::int32_t from, std::int32_t to) {
    if (strokeBaseStale_)
        return; // copied whole when first asked for
    if (!SameLayout(strokeBase_, picture_)) {
        RefreshStrokeBase();
        return;
    }
    std::int64_t area = 0;
    for (std::int32_t step = from; step < to; ++step)
        for (const UndoRecord& record : history_.Records(step))
            area += std::int64_t{record.patch.Width()} * record.patch.Height();
    if (area > std::int64_t{picture_.Width()} * picture_.Height()) {
        RefreshStrokeBase();
        return;
    }
    const int bytes = picture_.IsPalette() ? 1 : 3;
    for (std::int32_t step = from; step < to; ++step) {
        for (const UndoRecord& record : history_.Records(step)) {
            const Rect inside = Intersect(record.Square(), picture_.Bounds());
            if (inside.IsEmpty())
                continue;
            const auto count = static_cast<std::size_t>(inside.Width()) * bytes;
            for (int y = inside.top; y < inside.bottom; ++y)
                std::memcpy(strokeBase_.TopDownRow(y) + std::int64_t{inside.left} * bytes,
                            picture_.TopDownRow(y) + std::int64_t{inside.left} * bytes, count);
        }
    }
}

Rect RetouchDocument::Undo() {
    return JumpTo(history_.UndoCount() - 1);
}

Rect RetouchDocument::Redo() {
    return JumpTo(history_.UndoCount() + 1);
}

Rect RetouchDocument::JumpTo(std::int32_t undoCount) {
    const std::int32_t from = history_.UndoCount();
    const Rect rect = history_.JumpTo(undoCount);
    const std::int32_t to = history_.UndoCount();
    modificationCount_ = std::max(modificationCount_ + to - from, 0);
    RefreshStrokeBase(std::min(from, to), std::max(from, to));
    PictureChanged(rect);
    // Each step the history holds or dropped is one of the record's.
    record_.MoveTo(history_.DroppedCount() + to);
    RecordPointMoved();
    return rect;
}

void RetouchDocument::AddRecordStep(RecordStep step) {
    record_.Add(std::move(step));
    RecordStepAdded(record_.Steps().back());
}

void RetouchDocument::BuildOldestState(CxImage& before) const {
    // Between strokes the stroke base is the picture without a pending Stamp preview; before
    // it was first copied, nothing has been done.
    before.CopyFrom(strokeBaseStale_ ? picture_ : strokeBase_);
    history_.RebuildOldest(before);
}
