#pragma once

#include "retouch/wire_planes.h"

#include <optional>

// Finding which straight line a thin dark wire crosses the patch along, for the refined Wire
// mode: the valleys of the values vote for lines, and the winner is refined by how much darker
// it runs than its parallels. Patch coordinates have row 0 at the bottom.

// Which way the stroke runs at the patch, in patch coordinates (y up); 0, 0 when not known,
// as at a press. The user follows a wire along its length, so a line across the stroke (a
// mast, a dark seam of texture) is not the wire.
struct StrokeDirection {
    float dx = 0.0f;
    float dy = 0.0f;
};

// A straight line through the patch: the points p with (p - centre) . normal = offset.
struct WireLine {
    float nx = 1.0f, ny = 0.0f;
    float offset = 0.0f;
};

// Position of the point at `s` along the line and `t` across it.
struct WireFrame {
    float cx, cy; // the line's foot from the patch's centre
    float ux, uy; // along
    float nx, ny; // across

    WireFrame(const WireLine& line, int side)
        : cx(side / 2 + line.offset * line.nx), cy(side / 2 + line.offset * line.ny), ux(-line.ny),
          uy(line.nx), nx(line.nx), ny(line.ny) {}
    float X(float s, float t) const { return cx + s * ux + t * nx; }
    float Y(float s, float t) const { return cy + s * uy + t * ny; }
};

// How far across a line the valley probes look on each side: wires up to about 7 pixels wide.
inline constexpr int kValleyReach = 4;

// How far along a line the wire is read on either side of the patch's centre: the disc, and a
// little beyond it so that the wire's course is known up to the disc's edge.
inline int RunAlong(int discRadius) {
    return discRadius + 6;
}

// The line found, and the depth the valleys of the background's texture reach, which a wire
// must stand above.
struct FoundLine {
    WireLine line;
    float textureDepth = 0.0f;
};

// The line along which the strongest valleys lie among those that cross the disc of
// `discRadius` around the patch's centre, those far from the centre counting for less, and
// with the stroke's direction known only those near it; none when no valley stands above the
// texture. Reads the values inside the picture only (`planes.inside`), and needs a patch of at
// least 2 kValleyReach + 1 pixels a side.
std::optional<FoundLine> FindLine(const WirePlanes& planes, int discRadius,
                                  StrokeDirection direction);
