#pragma once

#include "core/geometry.h"

// The Hand tool's drag, without a window: hovering over a picture larger than the window
// (the open hand), and dragging it with the left button held (the grab hand). Points are the
// pointer's client positions; the view scrolls by what DragTo returns and says, at each
// event, whether the pointer is over the picture and whether the picture fits the window.
class HandDrag {
public:
    enum class State { Idle, Hover, Dragging };

    State CurrentState() const { return state_; }
    bool IsDragging() const { return state_ == State::Dragging; }

    // The pointer moved with no button held: hover begins over a picture that does not fit,
    // and ends off the picture.
    void Track(bool overPicture, bool pictureFits);
    // The picture changed under the pointer (a zoom, an alignment): hover is decided afresh,
    // unless a drag goes on.
    void Refresh(bool overPicture, bool pictureFits);
    // A left press: a drag begins from hover over a picture that does not fit. Whether it
    // did.
    bool Press(Point at, bool overPicture, bool pictureFits);
    // While dragging, the pointer moved to `at`: how far to scroll so that the picture follows.
    Point DragTo(Point at);
    // The left release ends a drag: hover again where a drag could start anew.
    void Release(bool overPicture, bool pictureFits);
    // Hand mode ends: idle, a drag cut short.
    void Reset() { state_ = State::Idle; }

private:
    State state_ = State::Idle;
    Point anchor_; // the last pointer position while dragging
};
