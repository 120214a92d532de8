/*
 * Drives a HandDrag through hover, press, move and release, checking its state or step after the
 * calls. Each test keeps one object throughout, so every expectation rests on the calls before it.
 */
#include "view/hand_drag.h"

#include <gtest/gtest.h>

namespace {

using State = HandDrag::State;

TEST(HandDrag, HoverStartsOnlyOverAPictureLargerThanTheWindowAndEndsOffIt) {
    const struct {
        bool over, fits;
        State after;
    } steps[] = {
        {false, false, State::Idle}, {true, true, State::Idle}, {true, false, State::Hover},
        {true, true, State::Hover}, // fitting now, still over it: stays until it leaves
        {false, false, State::Idle},
    };
    HandDrag hand;
    for (const auto& s : steps) {
        hand.Track(s.over, s.fits);
        EXPECT_EQ(hand.CurrentState(), s.after) << s.over << s.fits;
    }
}

TEST(HandDrag, ADragFollowsThePointerFromHoverToTheRelease) {
    HandDrag hand;
    EXPECT_FALSE(hand.Press({10, 10}, true, false)); // idle: no drag
    hand.Track(true, false);
    EXPECT_FALSE(hand.Press({10, 10}, true, true)); // the picture fits
    ASSERT_TRUE(hand.Press({100, 50}, true, false));
    // Steps run from the previous point to the new one, sign reversed, not from the press: 100 -
    // 70 = 30, then 70 - 60 = 10.
    EXPECT_EQ(hand.DragTo({70, 40}), (Point{30, 10}));
    EXPECT_EQ(hand.DragTo({60, 45}), (Point{10, -5}));
    hand.Refresh(false, true); // a zoom during the drag changes nothing
    EXPECT_TRUE(hand.IsDragging());
    hand.Release(true, false);
    EXPECT_EQ(hand.CurrentState(), State::Hover);
    // The same object starts a second drag from Hover; released off the picture, it goes to Idle.
    hand.Press({0, 0}, true, false);
    hand.Release(false, false);
    EXPECT_EQ(hand.CurrentState(), State::Idle);
}

} // namespace
