#include "retouch/course_search.h"

#include <array>
#include <cmath>
#include <limits>
#include <queue>

namespace {

constexpr int kTile = RidgeMap::kTile;
// What a step across the line's direction adds, on a clear line.
constexpr float kTurn = 1.0F;
// The guide's cost per pixel of straight distance left: above the floor, so that the search
// heads for the goal instead of widening around the path, as weighted A* does.
constexpr float kGuide = 0.3F;
// Past this many pixels visited, the search gives up: no thin line leads there cheaply.
constexpr std::size_t kVisitBudget = 6'000'000;

struct Step {
    int dx, dy;
    float length;
    // cos 2φ and sin 2φ of the step's direction φ.
    float cos2, sin2;
};

constexpr float kDiagonal = 1.41421356F;
constexpr std::array<Step, 8> kSteps = {{
    {1, 0, 1, 1, 0},
    {1, 1, kDiagonal, 0, 1},
    {0, 1, 1, -1, 0},
    {-1, 1, kDiagonal, 0, -1},
    {-1, 0, 1, 1, 0},
    {-1, -1, kDiagonal, 0, 1},
    {0, -1, 1, -1, 0},
    {1, -1, kDiagonal, 0, -1},
}};

// The cost of stepping onto a pixel of the ridge map by `step`.
float StepCost(const RidgeSample& r, const Step& step) {
    return step.length * (CourseSearch::kFloor + (1 - r.likeness) +
                          kTurn * WeightedMisalignment(r, step.cos2, step.sin2));
}

struct Open {
    float priority;
    int x, y;
    bool operator>(const Open& other) const { return priority > other.priority; }
};

// The pixels within a distance of the segment between two points.
class Corridor {
public:
    Corridor(Point a, Point b, double halfWidth)
        : a_(a), dx_(static_cast<float>(b.x - a.x)), dy_(static_cast<float>(b.y - a.y)),
          lengthSquared_(dx_ * dx_ + dy_ * dy_),
          halfWidthSquared_(static_cast<float>(halfWidth * halfWidth)) {}

    bool Contains(Point p) const {
        const auto px = static_cast<float>(p.x - a_.x);
        const auto py = static_cast<float>(p.y - a_.y);
        float t = lengthSquared_ > 0 ? (px * dx_ + py * dy_) / lengthSquared_ : 0.0F;
        t = std::clamp(t, 0.0F, 1.0F);
        const float ex = px - t * dx_;
        const float ey = py - t * dy_;
        return ex * ex + ey * ey <= halfWidthSquared_;
    }

private:
    Point a_;
    float dx_, dy_, lengthSquared_, halfWidthSquared_;
};

} // namespace

// Each search's state of a tile's pixels; `search` tells whether it is the current one's.
struct CourseSearch::Tile {
    std::uint32_t search = 0;
    std::array<float, kTile * kTile> cost;
    std::array<std::int8_t, kTile * kTile> from; // index into kSteps, -1 for none
    std::array<bool, kTile * kTile> done;
};

CourseSearch::CourseSearch(const CxImage& picture)
    : width_(picture.Width()), height_(picture.Height()), columns_((width_ + kTile - 1) / kTile),
      tiles_(static_cast<std::size_t>(columns_) * ((height_ + kTile - 1) / kTile)) {}

CourseSearch::~CourseSearch() = default;
CourseSearch::CourseSearch(CourseSearch&&) noexcept = default;

CourseSearch::Tile& CourseSearch::TileAt(Point p) {
    std::unique_ptr<Tile>& tile =
        tiles_[static_cast<std::size_t>(p.y / kTile) * columns_ + p.x / kTile];
    if (!tile)
        tile = std::make_unique<Tile>();
    if (tile->search != search_) {
        tile->search = search_;
        tile->cost.fill(std::numeric_limits<float>::infinity());
        tile->from.fill(-1);
        tile->done.fill(false);
    }
    return *tile;
}

std::optional<std::vector<Point>> CourseSearch::Find(RidgeMap& ridges, Point from, Point to,
                                                     double halfWidth, bool& touchedEdge) {
    ++search_;
    auto index = [](Point p) {
        return static_cast<std::size_t>(p.y % kTile) * kTile + p.x % kTile;
    };
    auto guide = [to](int x, int y) {
        const auto dx = static_cast<float>(x - to.x);
        const auto dy = static_cast<float>(y - to.y);
        return kGuide * std::sqrt(dx * dx + dy * dy);
    };
    const Corridor corridor(from, to, halfWidth);
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    TileAt(from).cost[index(from)] = 0;
    open.push({guide(from.x, from.y), from.x, from.y});
    std::size_t visited = 0;
    bool reached = false;
    while (!open.empty()) {
        const Point p{open.top().x, open.top().y};
        open.pop();
        Tile& tile = TileAt(p);
        if (tile.done[index(p)])
            continue;
        tile.done[index(p)] = true;
        if (p == to) {
            reached = true;
            break;
        }
        if (++visited > kVisitBudget)
            return std::nullopt;
        const float cost = tile.cost[index(p)];
        for (std::size_t s = 0; s < kSteps.size(); ++s) {
            const Point q{p.x + kSteps[s].dx, p.y + kSteps[s].dy};
            if (q.x < 0 || q.y < 0 || q.x >= width_ || q.y >= height_ || !corridor.Contains(q))
                continue;
            Tile& next = TileAt(q);
            const std::size_t i = index(q);
            if (next.done[i])
                continue;
            const float through = cost + StepCost(ridges.At(q), kSteps[s]);
            if (through >= next.cost[i])
                continue;
            next.cost[i] = through;
            next.from[i] = static_cast<std::int8_t>(s);
            open.push({through + guide(q.x, q.y), q.x, q.y});
        }
    }
    if (!reached)
        return std::nullopt;
    std::vector<Point> path{to};
    touchedEdge = false;
    const Corridor inner(from, to, halfWidth - 2);
    for (Point p = to; p != from;) {
        const Step& step = kSteps[TileAt(p).from[index(p)]];
        p = {p.x - step.dx, p.y - step.dy};
        path.push_back(p);
        touchedEdge = touchedEdge || !inner.Contains(p);
    }
    std::reverse(path.begin(), path.end());
    return path;
}
