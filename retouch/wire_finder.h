#pragma once

#include "core/image.h"
#include "retouch/course_polyline.h"
#include "retouch/line_response.h"
#include "retouch/ridge_map.h"
#include "retouch/wire_course.h"

#include <vector>

// Every wire of the picture at once: the long, thin, smooth lines of nearly constant width that
// are darker or lighter than the ground on both sides, straight or sagging, also where two
// cross or one runs beside an edge, and running out of the picture at one end at least or
// crossing half of it. What is not taken: a step between two shades (the edge of a building,
// the horizon), lines that are short (text, hair, fur), that wobble, bend sharply or narrow
// along their length (wood grain, branches), shorter lines that begin and end inside the
// picture (parts of things), and rulings of evenly spaced parallel lines (WithoutRulings:
// brickwork, writing paper). The lines are found on the picture at half size
// (LineResponse), followed from cell to cell along their direction, joined across short gaps
// and crossings where they run on in line, and then measured across on the picture itself:
// the centre, the width and whether both sides differ from it, in brightness or in the
// strongest colour. Runs on every core; costs about 4.5 bytes per pixel at most besides the
// picture (the half-size measure and its planes).

struct FoundWire {
    // The centre line from one end to the other, top-down picture pixels, a pixel's centre at
    // integer coordinates; points closer where it bends, within a third of a pixel of the
    // measured centre between them.
    std::vector<CoursePoint> points;
    // Where the line's contrast falls to half, in pixels across, the median along its length.
    double width = 0;
    LinePolarity polarity = LinePolarity::Dark;
};

enum class FindOutcome {
    Found,     // `wires` holds what was found, maybe nothing
    Cancelled, // the progress callback said stop
    TooSmall,  // the picture has no pixels, or is smaller than a wire could be seen in
    TooLarge,  // the memory the search needs cannot be had
};

struct WireFinding {
    FindOutcome outcome = FindOutcome::Found;
    std::vector<FoundWire> wires;
};

// The wires of `picture`, longest first. `progress`, when given, is called from the calling
// thread with the fraction done, rising to 1, in every stage (measuring the lines up to 0.7,
// following them to 0.8, measuring them across to 0.95, tracing their ends on to the edge);
// when it returns false the search stops at once and the outcome is Cancelled, with no wires.
WireFinding FindWires(const CxImage& picture, const FindProgress& progress = {});
