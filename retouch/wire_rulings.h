#pragma once

#include "retouch/wire_finder.h"

#include <vector>

// The finds of a search for wires that are a ruling, not wires: four or more lines of one
// polarity side by side, each nearly parallel to the next and evenly spaced, as the joints of
// brickwork, the rules of writing paper, boards or a lattice show them. Wires strung together
// come fewer, or spaced unevenly. A line broken in pieces along its length counts once.

// `wires` without the lines that belong to a ruling, in their order.
std::vector<FoundWire> WithoutRulings(std::vector<FoundWire> wires);
