#pragma once

#include "document/retouch_document.h"
#include "retouch/wire_removal.h"

#include <cstdint>

// The Wire tool's retouching steps, without any window. A stroke is a press, the positions of
// a drag with the left button held, and the release. Each position repairs the disc of radius
// size/2 around the point: its patch is cut from the stroke base image, so the removal never
// sees pixels the same stroke has changed, and its undo record from the current picture, so
// undoing the stroke's records newest first brings back the picture as it was. Points are
// top-down picture coordinates; `outlineSize` is the view's outline size (odd, 5..51).
class WireTool {
public:
    static constexpr int kSmallestSize = 5;
    static constexpr int kLargestSize = 51;

    // `mode` is kWireRemove, or kWireMark to paint the detected wire red instead.
    explicit WireTool(RetouchDocument& document, int mode = kWireRemove);

    // Makes the jitter of the removals repeatable.
    void SeedJitter(std::uint32_t seed) { random_.seed(seed); }

    void OnToolButtonDown(int x, int y, int outlineSize);
    // A pointer position; repeats the press while the left button is held and a press has
    // happened since the picture was opened.
    void OnToolMouseMove(int x, int y, int outlineSize, bool leftButtonDown);
    // Ends the stroke: when any of its removals succeeded, closes the undo step, counts one
    // modification and refreshes the stroke base image.
    void OnToolButtonUp();

private:
    RetouchDocument& document_;
    int mode_;
    bool strokePushed_ = false;
    bool strokeChanged_ = false;
    WireJitterRandom random_;
};
