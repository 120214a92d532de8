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
    // The picture is about to be emptied, for another one or for none: work pending on it
    // must end now.
    virtual void PictureClosing() {}
};
