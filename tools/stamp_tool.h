#pragma once

#include "core/image.h"
#include "document/retouch_document.h"

// The Stamp tool's retouching steps, without any window. The first click chooses the target
// square and saves it; each pointer move then previews the pattern around the pointer in the
// target's disc (optionally colour-corrected); the second click keeps the preview as one undo
// step, and Esc (or Cancel) puts the saved square back. Points are top-down picture
// coordinates; `outlineSize` is the view's outline size (odd, 11..101), which the view must
// keep locked while IsOutlineSizeLocked() is true.
class StampTool {
public:
    static constexpr int kSmallestSize = 11;
    static constexpr int kLargestSize = 101;
    static constexpr int kEscape = 27;

    explicit StampTool(RetouchDocument& document) : document_(document) {}

    // State 1: chooses the target. State 2: commits the preview shown.
    void OnToolButtonDown(int x, int y, int outlineSize);
    // Previews the pattern around (x, y) in the target's disc (state 2 only).
    void OnToolMouseMove(int x, int y, bool colourCorrection);
    // Esc cancels a pending stamp; other keys do nothing.
    void OnToolKeyDown(int key);
    // Puts the target square back and returns to state 1. Call it, as Esc, before another
    // tool is chosen or the picture is opened or closed, so that no preview stays without an
    // undo record and no saved square lands in another picture.
    void Cancel();

    int State() const { return state_; }
    bool IsOutlineSizeLocked() const { return state_ == 2; }

private:
    PictureRect TargetSquare() const;

    RetouchDocument& document_;
    int state_ = 1;
    int targetX_ = 0;
    int targetY_ = 0;
    int outlineSize_ = 0; // locked while the state is 2
    CxImage saved_;
    CxImage pattern_;
};
