#pragma once

#include "core/image.h"
#include "retouch/ridge_chains.h"
#include "retouch/wire_finder.h"

#include <vector>

// A chain of ridges measured across on the picture itself, for finding wires: every two
// pixels along it, the profile across it tells the centre, the width where the contrast falls
// to half, and whether both sides differ from the centre (a line) or one alone (a step), in
// brightness or, where that shows no line or a fainter one, in the strongest colour
// (LinePlanesOf). The chain is cut where it bends sharply (it ran off the wire into texture),
// and each stretch is a wire when it shows a line over most of its length, trimmed to where it
// does, of nearly the same width from end to end (a branch narrows) and, over smooth ground,
// all along (a lattice's leg thickens at its joints), running smoothly (wood grain wobbles)
// and turning little in all (a plate's rim curves round). Beyond the picture's edge the edge
// pixels repeat.

// The wires along `chain`, each at least `shortest` pixels long.
std::vector<FoundWire> MeasureChain(const CxImage& picture, const RidgeChain& chain,
                                    double shortest);
