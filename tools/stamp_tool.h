#pragma once

#include "core/geometry.h"
#include "core/image.h"
#include "document/retouch_document.h"
#include "document/retouching_record.h"

#include <optional>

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

    enum class State {
        ChoosingTarget,  // waiting for the first click
        ChoosingPattern, // the target is chosen: the pointer previews, a click commits
    };
    // The keys the tool tells apart.
    enum class Key { Escape, Other };

    explicit StampTool(RetouchDocument& document) : document_(document) {}

    // Choosing the target: takes the target. Choosing the pattern: commits the preview shown.
    void OnToolButtonDown(Point point, int outlineSize);
    // Previews the pattern around `point` in the target's disc, while choosing the pattern.
    void OnToolMouseMove(Point point, bool colourCorrection);
    // Esc cancels a pending stamp; other keys do nothing.
    void OnToolKeyDown(Key key);
    // Puts the target square back and waits for a target again. Call it, as Esc, before another
    // tool is chosen or the picture is opened or closed, so that no preview stays without an
    // undo record and no saved square lands in another picture.
    void Cancel();

    // Makes a recorded stamp again, cancelling a pending one first.
    void Replay(const StampStep& stamp);

    State CurrentState() const { return state_; }
    bool IsOutlineSizeLocked() const { return state_ == State::ChoosingPattern; }

private:
    Rect TargetSquare() const;

    RetouchDocument& document_;
    State state_ = State::ChoosingTarget;
    Point target_;
    int outlineSize_ = 0; // locked while choosing the pattern
    CxImage saved_;
    CxImage pattern_;
    // The last preview, which the commit keeps, for the record.
    std::optional<Point> patternPoint_;
    bool colourCorrection_ = false;
};
