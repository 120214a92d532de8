#pragma once

#include <cstdint>
#include <string>

// What a retouching step was, as the History panel names it.
struct StepInfo {
    enum class Kind : std::int32_t {
        WireStroke,   // a press and its drag
        StraightWire, // a Shift+press: along a straight line from the last position
        TracedWire,   // a Ctrl+press: along the wire's traced course
        Stamp,
    };
    Kind kind = Kind::WireStroke;
    bool refined = false; // the refined Wire removal
    int positions = 0;    // Wire positions repaired
    int size = 0;         // the tool's size in pixels
};

// "Wire stroke: 37 positions, 25 px", "Straight wire (refined): 1 position, 9 px",
// "Stamp: 25 px".
std::string StepName(const StepInfo& info);
