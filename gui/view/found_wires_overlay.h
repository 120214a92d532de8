#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;

// A found wire as the view shows it: its number and its centre line, top-down picture points
// with a pixel's centre at integers.
struct FoundWireMark {
    int number = 0;
    std::vector<QPointF> points;
};

// Cyan, which no sky or wire has; the wire under the pointer in yellow and thicker.
QColor FoundWireColour(bool highlighted);
// The screen pixels on either side of its centre line that the highlighted wire covers.
inline constexpr int kHighlightReach = 1;

// Draws `marks` over the picture drawn at `zoom` with its pixel (0, 0)'s corner at client
// point `origin`, clipped to `drawn`: each line one screen pixel wide whatever the zoom (the
// highlighted one, by number, 2 * kHighlightReach + 1), each number in a small box beside the
// middle of its line. Client coordinates are the viewport's device pixels.
void DrawFoundWires(QPainter& painter, const std::vector<FoundWireMark>& marks,
                    std::optional<int> highlighted, QPointF origin, double zoom,
                    const QRect& drawn);

// Where the mark's number is drawn, in client coordinates, for the same placement.
QRect FoundWireLabelRect(const FoundWireMark& mark, QPointF origin, double zoom);
