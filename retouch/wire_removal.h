#pragma once

#include "core/image.h"

#include <random>
#include <string>

enum class WireMode {
    Remove,
    Mark, // paint the detected wire pixels pure red and stop
};

// The Wire tool's detection window and the border of the fill's window.
inline constexpr int kWireWindow = 21;
inline constexpr int kWireBorder = 4;

// The jitter's random source; seed it to make a removal repeatable.
using WireJitterRandom = std::mt19937;

// Erases a thin dark object from the central disc of a square patch, in place.
//
// Works on the disc of radius W/2 - max(window/2, border) around the patch's centre; pixels
// outside it are never changed, so the caller can cut the patch with a ring of context.
// Detection marks pixels at least 4 gray levels darker than their window x window mean and
// grows them three times along edges stronger than the disc's median edge. Removal fills the
// marked pixels layer by layer with the mean of the known pixels in a (2 border + 1) square,
// then adds one random -2..+2 to all three channels of every marked pixel. Mark mode
// (WireMode::Mark) paints the marked pixels red instead. Appends the stage timings to `timing`;
// without one the clock is not read.
// Returns false, the patch unchanged and nothing appended, for an empty patch or disc.
bool RemoveWire(CxImage& image, WireMode mode, int window, int border, std::string* timing,
                WireJitterRandom& random);
