#pragma once

#include "core/geometry.h"
#include "retouch/ridge_map.h"

#include <memory>
#include <optional>
#include <vector>

// The cheapest path between two pixels through a ridge map: 8-connected, each step costing its
// length times a floor, plus what the pixel stepped on lacks of a line, plus how far the step
// turns from the line's direction there. Searched best-first towards the goal (A* with a guide
// a little above the cost along a clear wire, so that the search stays near the line it
// follows), only through pixels within a corridor around the segment between the two.
class CourseSearch {
public:
    explicit CourseSearch(const CxImage& picture);
    ~CourseSearch();
    CourseSearch(CourseSearch&&) noexcept;

    // From `from` to `to` within `halfWidth` of the segment joining them; nothing when the
    // search would visit more than its budget of pixels. `touchedEdge` tells whether the
    // path came within two pixels of the corridor's edge.
    std::optional<std::vector<Point>> Find(RidgeMap& ridges, Point from, Point to, double halfWidth,
                                           bool& touchedEdge);

    // What a step of the path costs on a clear, aligned wire, per pixel.
    static constexpr float kFloor = 0.05F;

private:
    struct Tile;
    Tile& TileAt(Point p);

    int width_;
    int height_;
    int columns_;
    std::vector<std::unique_ptr<Tile>> tiles_;
    std::uint32_t search_ = 0;
};
