#pragma once

#include "core/image.h"
#include "document/retouching_record.h"
#include "document/undo_history.h"

#include <cstdint>

// What the retouching tools need of the document, without any window: the picture, the
// stroke base image (the picture as it stood before the current Wire stroke), the undo
// history and the modification count. The GUI's document derives from it and repaints in
// ShowChange; the command line uses it as it is.
class RetouchDocument {
public:
    RetouchDocument() = default;
    RetouchDocument(const RetouchDocument&) = delete;
    RetouchDocument& operator=(const RetouchDocument&) = delete;
    virtual ~RetouchDocument() = default;

    // Takes a newly opened picture: count 0, an empty history attached to it and a cleared
    // wire-click flag. The stroke base image is copied when first asked for, so that opening
    // a large picture does not wait for a copy a viewer may never need.
    void OpenPicture(CxImage picture);
    // Empties the document.
    void ClosePicture();

    CxImage& Picture() { return picture_; }
    const CxImage& Picture() const { return picture_; }
    // The picture as it stood before the current Wire stroke.
    const CxImage& StrokeBase();
    // The picture as it stood before the current Wire stroke or, between strokes, before the
    // last one (until anything else changes the picture): the course of a wire is traced on
    // it, since the stroke has already taken the wire away around its last position.
    const CxImage& PictureBeforeStroke() const {
        const bool changedSince = strokeBaseStale_ && pictureRevision_ != strokeEndedRevision_;
        return !changedSince && SameLayout(strokeBase_, picture_) ? strokeBase_ : picture_;
    }
    UndoHistory& History() { return history_; }
    const UndoHistory& History() const { return history_; }
    // The steps made since the picture was opened, as replaying them needs them; its current
    // point follows Undo and Redo.
    const RetouchingRecord& Record() const { return record_; }
    // A tool has closed the undo step that `step` made.
    void AddRecordStep(RecordStep step);

    // on: one more completed retouching step; off: back to unmodified.
    void MarkModified(bool on);
    std::int32_t ModificationCount() const { return modificationCount_; }
    // The picture as it stands now is in its file. The count is kept (Undo still needs it);
    // the picture differs from the file while the count differs from the count saved here.
    void MarkSaved() { savedCount_ = modificationCount_; }
    bool DiffersFromFile() const { return modificationCount_ != savedCount_; }
    void RefreshStrokeBase();
    // A Wire stroke has ended: the stroke base image is renewed when the next stroke first
    // asks for it, and until then still shows the picture before the ended stroke.
    void StrokeEnded() {
        strokeBaseStale_ = true;
        strokeEndedRevision_ = pictureRevision_;
    }
    // The stroke base image takes the picture's pixels where the steps from `from` up to
    // `to` (indices into the history, `to` exclusive) lie; elsewhere it must equal it already.
    void RefreshStrokeBase(std::int32_t from, std::int32_t to);

    // Set by every Wire press; lets a drag with the button held go on as a stroke.
    bool WireClicked() const { return wireClicked_; }
    void SetWireClicked() { wireClicked_ = true; }

    // The Undo and Redo commands, and the History panel's jump to the state after the oldest
    // `undoCount` steps: the modification count follows the steps taken, the stroke base image
    // is refreshed where the picture changed, and the changed rectangle is reported and
    // returned (empty when nothing changed).
    Rect Undo();
    Rect Redo();
    Rect JumpTo(std::int32_t undoCount);

    // Makes `before` the oldest state the history can rebuild: the picture as opened while no
    // step has been dropped. Leaves the picture, the history and the count as they are; a
    // pending Stamp preview or a Wire stroke under way is not part of it.
    void BuildOldestState(CxImage& before) const;

    // A rectangle of the picture (top-down, right and bottom exclusive, possibly reaching
    // beyond the picture) has changed.
    void PictureChanged(const Rect& rect) {
        ++pictureRevision_;
        ShowChange(rect);
    }
    // Changes with every change of the picture's pixels and with every picture opened or
    // closed, so that what was measured of the picture can tell it is out of date.
    std::uint64_t PictureRevision() const { return pictureRevision_; }

    // Both pictures hold pixels of the same size and format, so one can be copied into the other.
    static bool SameLayout(const CxImage& a, const CxImage& b);

protected:
    // Where a document with views repaints them.
    virtual void ShowChange(const Rect& rect) { (void)rect; }
    // Where a document keeps its record on disk as well: a step was added, or the current
    // point moved.
    virtual void RecordStepAdded(const RecordStep& step) { (void)step; }
    virtual void RecordPointMoved() {}

private:
    CxImage picture_;
    CxImage strokeBase_;
    bool strokeBaseStale_ = false;
    UndoHistory history_;
    RetouchingRecord record_;
    std::int32_t modificationCount_ = 0;
    // -1 once the saved state can no longer come back by Undo.
    std::int32_t savedCount_ = 0;
    bool wireClicked_ = false;
    std::uint64_t pictureRevision_ = 0;
    std::uint64_t strokeEndedRevision_ = 0;
};
