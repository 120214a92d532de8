#pragma once

#include "retouch/wire_finder.h"

#include <cstddef>
#include <optional>
#include <vector>

class WireTool;

// The wires a search of the whole picture found, while the user works through them. Each
// keeps the number it was shown with (1 for the longest): removing one leaves the others'
// numbers as the user read them.
class FoundWires {
public:
    struct Entry {
        int number = 0;
        FoundWire wire;
    };

    void Take(std::vector<FoundWire> wires);
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }

    // The wire whose centre line passes nearest `point` (picture pixels, a pixel's centre at
    // integers), when it passes within `reach` pixels; on a tie, the one numbered first.
    std::optional<std::size_t> WireNear(CoursePoint point, double reach) const;
    // Takes the wire at `index` out of the list.
    FoundWire Drop(std::size_t index);

private:
    std::vector<Entry> entries_;
};

// Removes `wires` along their centre lines as one traced stroke of `tool` (one undo step, one
// step of the record), each at the tool size its width calls for: what remove-wires does.
void RemoveFoundWires(WireTool& tool, const std::vector<FoundWire>& wires);
