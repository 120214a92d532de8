#pragma once

class QString;

// What the document asks of the main window: its caption and the status panes that describe
// the picture.
class DocumentFrame {
public:
    virtual ~DocumentFrame() = default;
    virtual void SetCaption(const QString& text) = 0;
    virtual void UpdateImageInfo() = 0;
    virtual void ClearStatusPanes() = 0;
    // The picture is about to be emptied or saved: a tool's preview that is no step of its own
    // (a pending stamp) is taken back now, so that it neither outlives its picture nor goes
    // into a file that the document would then count as saved.
    virtual void TakeBackToolPreview() {}
};
