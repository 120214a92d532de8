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
    // The picture is about to be saved, or emptied for another one or for none: the tools end
    // their work on it now, so that a change under way counts before anyone asks whether the
    // picture differs from its file, and no preview outlives its picture or goes into a file.
    virtual void EndToolWork() {}
    // A passing message in the status bar.
    virtual void ShowStatusMessage(const QString& text) { (void)text; }
};
