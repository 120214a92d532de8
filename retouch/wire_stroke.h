#pragma once

#include "retouch/patch.h"
#include "retouch/wire_trace.h"

#include <optional>
#include <vector>

// What a stroke's refined removals remember of the wire at its recent positions.
// - Where it ran: a wire stays where it is in the picture, while in one patch texture beside it
//   (an edge, a dark seam alongside) can outvote it. A line that strays from the stroke's
//   recent ones is not taken.
// - Its width: a wire keeps its width along its length, while one patch's measure widens where
//   dark texture lies beside the wire and seldom narrows below the wire's own. So each position
//   takes one of the narrower of the stroke's recent measures.
// - Its colour: where the wire runs along an edge or across ground as dark as itself, no line
//   shows in the values, yet the wire's colour still does. There the wire is taken where the
//   stroke's recent lines say it runs.
class WireStroke {
public:
    // The wire to remove in the patch cut at `site` (read into `planes`), given the one found
    // there, if any. None when the line found strays and the wire's colour does not show where
    // the stroke expects it.
    std::optional<WireTrace> Choose(std::optional<WireTrace> found, const WirePlanes& planes,
                                    const PatchSite& site, int discRadius,
                                    StrokeDirection direction);

    // Whether the line found in the patch cut at `site` lies more than three quarters of a
    // pixel from most of the lines the stroke remembers, once there are three near `site`.
    bool Strays(const WireTrace& wire, const PatchSite& site) const;
    // Remembers that line, and forgets those seen far from `site`: an old line's small error of
    // angle grows with the distance, and a fast stroke's positions lie far apart.
    void Remember(const WireTrace& wire, const PatchSite& site);
    // Records the wire's measured width and gives it the stroke's, about its measured centre.
    void Settle(WireTrace& wire);

private:
    // A line found, in the picture (top-down): a point of the wire's centre, and the normal.
    struct SeenLine {
        float x, y, nx, ny;
    };
    static SeenLine Seen(const WireTrace& wire, const PatchSite& site);
    static bool Near(const SeenLine& line, const PatchSite& site);
    // How far the point of `seen` lies from `line`, across it.
    static float Apart(const SeenLine& seen, const SeenLine& line);
    // The wire along the course of the lines taken lately, where its colour shows; none when
    // too few were taken.
    std::optional<WireTrace> Expected(const WirePlanes& planes, const PatchSite& site,
                                      int discRadius);

    std::vector<SeenLine> lines_;      // the lines remembered, oldest first
    std::vector<SeenLine> taken_;      // the lines taken, oldest first
    std::vector<float> widths_;        // oldest first
    float left_ = 0.0f, right_ = 0.0f; // the edges of the last wire taken
    std::optional<Texel> colour_;      // the wire's, along the lines taken
};
