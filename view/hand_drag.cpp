/*
 * A small state machine driven by pointer events: Track and Refresh switch between idle and hover,
 * Press turns hover into a drag, and Release settles which of the two follows it.
 */
#include "view/hand_drag.h"

void HandDrag::Track(bool overPicture, bool pictureFits) {
    if (state_ == State::Idle && overPicture && !pictureFits) {
        state_ = State::Hover;
    } else if (state_ == State::Hover && !overPicture) {
        state_ = State::Idle;
    }
}

void HandDrag::Refresh(bool overPicture, bool pictureFits) {
    if (state_ != State::Dragging) {
        state_ = overPicture && !pictureFits ? State::Hover : State::Idle;
    }
}

bool HandDrag::Press(Point at, bool overPicture, bool pictureFits) {
    if (state_ != State::Hover || !overPicture || pictureFits) {
        return false;
    }
    state_ = State::Dragging;
    anchor_ = at;
    return true;
}

Point HandDrag::DragTo(Point at) {
    const Point by{anchor_.x - at.x, anchor_.y - at.y};
    // Moving the anchor makes each result the step since the last call: from x 100 to 90 gives 10.
    anchor_ = at;
    return by;
}

void HandDrag::Release(bool overPicture, bool pictureFits) {
    if (state_ == State::Dragging) {
        state_ = overPicture && !pictureFits ? State::Hover : State::Idle;
    }
}
