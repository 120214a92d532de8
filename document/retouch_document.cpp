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

// Runs at the end of every stroke over the whole picture: copying into the pixels the base
// already holds avoids the page faults of a fresh allocation, which cost several copies.
const CxImage& RetouchDocument::StrokeBase() {
    if (strokeBaseStale_)
        RefreshStrokeBase();
    return strokeBase_;
}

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

Rect RetouchDocument::Undo() {
    if (history_.RecordCount() > 0)
        modificationCount_ = std::max(modificationCount_ - 1, 0);
    const Rect rect = history_.UndoLastStep();
    RefreshStrokeBase();
    PictureChanged(rect);
    return rect;
}
