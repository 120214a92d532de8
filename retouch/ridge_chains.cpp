#include "retouch/ridge_chains.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace {

// A chain starts only where the line is clearly one, and goes on while it is at least faint.
constexpr float kSeedStrength = 4.0F;
constexpr float kFollowStrength = 2.0F;
// How far a step may reach, in cells, and how far the line's direction may turn at a step.
constexpr int kStepReach = 3;
constexpr std::size_t kTrendReach = 6;
const double kMostTurn = std::cos(30.0 * std::numbers::pi / 180);
// Pieces shorter than this many pixels are mostly texture; a wire's pieces between crossings
// are longer.
constexpr double kShortestPiece = 12;
// Progress is reported, and a stop heeded, every this many rows of cells.
constexpr int kRowsPerReport = 16;

struct Vec {
    double x = 0, y = 0;
};
Vec operator-(CoursePoint a, CoursePoint b) {
    return {a.x - b.x, a.y - b.y};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
double Norm(Vec a) {
    return std::hypot(a.x, a.y);
}
Vec Unit(Vec a) {
    const double length = Norm(a);
    return length > 0 ? Vec{a.x / length, a.y / length} : a;
}

// The unit direction across the line at cell i.
Vec NormalAt(const LineResponse& response, std::size_t i) {
    const double angle = response.normal[i] * std::numbers::pi / 256;
    return {std::cos(angle), std::sin(angle)};
}

float StrengthAt(const LineResponse& response, double u, double v) {
    const double cu = std::clamp(u, 0.0, response.width - 1.0);
    const double cv = std::clamp(v, 0.0, response.height - 1.0);
    const int a = std::min(static_cast<int>(cu), std::max(response.width - 2, 0));
    const int b = std::min(static_cast<int>(cv), std::max(response.height - 2, 0));
    const int a1 = std::min(a + 1, response.width - 1);
    const int b1 = std::min(b + 1, response.height - 1);
    const auto fu = static_cast<float>(cu - a);
    const auto fv = static_cast<float>(cv - b);
    auto s = [&](int i, int j) { return response.strength[response.Index(i, j)]; };
    return (s(a, b) * (1 - fu) + s(a1, b) * fu) * (1 - fv) +
           (s(a, b1) * (1 - fu) + s(a1, b1) * fu) * fv;
}

// The centre of the line at cell (u, v), in picture pixels: the peak of the measure across it.
CoursePoint CentreAt(const LineResponse& response, int u, int v) {
    const std::size_t i = response.Index(u, v);
    const Vec n = NormalAt(response, i);
    const float before = StrengthAt(response, u - n.x, v - n.y);
    const float here = response.strength[i];
    const float after = StrengthAt(response, u + n.x, v + n.y);
    const float curve = before - 2 * here + after;
    const double offset = curve < 0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
    return {2 * (u + offset * n.x) + 0.5, 2 * (v + offset * n.y) + 0.5};
}

class Follower {
public:
    explicit Follower(const LineResponse& response)
        : response_(response), taken_(response.strength.size(), 0) {}

    // None when the progress callback says stop.
    std::optional<std::vector<RidgeChain>> Chains(double shortest, const FindProgress& progress,
                                                  double from, double to) {
        std::vector<RidgeChain> chains;
        for (int v = 0; v < response_.height; ++v) {
            if (v % kRowsPerReport == 0 && progress &&
                !progress(from + (to - from) * v / response_.height))
                return std::nullopt;
            for (int u = 0; u < response_.width; ++u) {
                const std::size_t i = response_.Index(u, v);
                if (taken_[i] || !(response_.flags[i] & LineResponse::kRidge) ||
                    response_.strength[i] < kSeedStrength)
                    continue;
                RidgeChain chain = FollowBothWays(u, v);
                if (PolylineLength(chain.points) >= shortest)
                    chains.push_back(std::move(chain));
            }
        }
        return chains;
    }

private:
    RidgeChain FollowBothWays(int u, int v) {
        const std::size_t seed = response_.Index(u, v);
        Take(u, v);
        const Vec n = NormalAt(response_, seed);
        std::vector<std::pair<int, int>> back = Follow(u, v, {n.y, -n.x});
        std::vector<std::pair<int, int>> ahead = Follow(u, v, {-n.y, n.x});
        std::reverse(back.begin(), back.end());
        back.emplace_back(u, v);
        back.insert(back.end(), ahead.begin(), ahead.end());
        RidgeChain chain;
        chain.light = (response_.flags[seed] & LineResponse::kLight) != 0;
        chain.points.reserve(back.size());
        for (const auto& [a, b] : back)
            chain.points.push_back(CentreAt(response_, a, b));
        return chain;
    }

    // The cells after (u, v) going way `heading`.
    std::vector<std::pair<int, int>> Follow(int u, int v, Vec heading) {
        std::vector<std::pair<int, int>> cells;
        const std::uint8_t polarity = response_.flags[response_.Index(u, v)] & LineResponse::kLight;
        for (;;) {
            const Vec n = NormalAt(response_, response_.Index(u, v));
            Vec along{-n.y, n.x};
            if (Dot(along, heading) < 0)
                along = {-along.x, -along.y};
            // The way the chain has run over its last cells: near a crossing the direction
            // measured turns gradually towards the other line's, and would lead onto it.
            const std::size_t steps = cells.size();
            const Vec trend = steps < kTrendReach
                                  ? along
                                  : Unit({double(u - cells[steps - kTrendReach].first),
                                          double(v - cells[steps - kTrendReach].second)});
            double best = 1e9;
            int bestU = -1, bestV = -1;
            for (int dv = -kStepReach; dv <= kStepReach; ++dv)
                for (int du = -kStepReach; du <= kStepReach; ++du) {
                    const int a = u + du, b = v + dv;
                    if ((du == 0 && dv == 0) || a < 0 || b < 0 || a >= response_.width ||
                        b >= response_.height)
                        continue;
                    const Vec step{double(du), double(dv)};
                    const double ahead = Dot(step, along);
                    const double distance = Norm(step);
                    if (ahead < 0.7 * distance)
                        continue;
                    const std::size_t j = response_.Index(a, b);
                    if (taken_[j] || !(response_.flags[j] & LineResponse::kRidge) ||
                        (response_.flags[j] & LineResponse::kLight) != polarity ||
                        response_.strength[j] < kFollowStrength)
                        continue;
                    const Vec m = NormalAt(response_, j);
                    if (std::abs(Dot(m, n)) < kMostTurn || std::abs(Cross(m, trend)) < kMostTurn)
                        continue;
                    // Nearest first, and of those the one most in line.
                    const double score = distance + 2 * std::abs(Cross(step, along)) / distance;
                    if (score < best) {
                        best = score;
                        bestU = a;
                        bestV = b;
                    }
                }
            if (bestU < 0)
                return cells;
            heading = {double(bestU - u), double(bestV - v)};
            u = bestU;
            v = bestV;
            Take(u, v);
            cells.emplace_back(u, v);
        }
    }

    // The cell joins a chain; so do its neighbours across the line, where a wide line's
    // ridge may show twice.
    void Take(int u, int v) {
        const std::size_t i = response_.Index(u, v);
        taken_[i] = 1;
        const Vec n = NormalAt(response_, i);
        for (const int side : {-1, 1}) {
            const int a = u + side * static_cast<int>(std::lround(n.x));
            const int b = v + side * static_cast<int>(std::lround(n.y));
            if (a >= 0 && b >= 0 && a < response_.width && b < response_.height)
                taken_[response_.Index(a, b)] = 1;
        }
    }

    const LineResponse& response_;
    std::vector<std::uint8_t> taken_;
};

// A chain's end: where it is and which way the chain leaves through it.
struct End {
    CoursePoint at;
    Vec outwards;
};

End EndOf(const RidgeChain& chain, bool last, double reach) {
    const auto& p = chain.points;
    const CoursePoint tip = last ? p.back() : p.front();
    // The farthest of the next points within `reach` pixels of the tip.
    CoursePoint inner = tip;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const CoursePoint q = last ? p[p.size() - 1 - k] : p[k];
        if (Norm(q - tip) > reach)
            break;
        inner = q;
    }
    Vec out = tip - inner;
    const double length = Norm(out);
    if (length > 0)
        out = {out.x / length, out.y / length};
    return {tip, out};
}

// How well end b continues end a across the gap between them: lower is better; none when
// they do not run on in line.
std::optional<double> JoinCost(const End& a, const End& b, double longestGap,
                               const JoinTolerance& tolerance) {
    const Vec gap = b.at - a.at;
    const double distance = Norm(gap);
    const double align = std::cos(tolerance.turn);
    if (distance > longestGap || Dot(a.outwards, b.outwards) > -align)
        return std::nullopt;
    if (distance > 2) {
        const Vec unit{gap.x / distance, gap.y / distance};
        if (Dot(unit, a.outwards) < align || Dot(unit, b.outwards) > -align)
            return std::nullopt;
    }
    const double offset =
        std::max(std::abs(Cross(a.outwards, gap)), std::abs(Cross(b.outwards, gap)));
    if (offset > tolerance.offset + tolerance.offsetPerPixel * distance)
        return std::nullopt;
    return distance + 4 * offset;
}

} // namespace

std::vector<std::vector<ChainPart>> JoinOrder(const std::vector<RidgeChain>& chains,
                                              double longestGap, const JoinTolerance& tolerance) {
    // End 2c is chain c's first point, 2c + 1 its last; ends are found through a grid of
    // buckets a gap wide.
    const std::size_t ends = 2 * chains.size();
    std::vector<End> end(ends);
    std::unordered_map<std::int64_t, std::vector<std::size_t>> buckets;
    auto key = [&](CoursePoint p, int di, int dj) {
        const auto i = static_cast<std::int64_t>(std::floor(p.x / longestGap)) + di;
        const auto j = static_cast<std::int64_t>(std::floor(p.y / longestGap)) + dj;
        return (j << 32) ^ (i & 0xffffffff);
    };
    for (std::size_t e = 0; e < ends; ++e) {
        end[e] = EndOf(chains[e / 2], e % 2 == 1, tolerance.endReach);
        buckets[key(end[e].at, 0, 0)].push_back(e);
    }
    struct Candidate {
        double cost;
        std::size_t a, b;
    };
    std::vector<Candidate> candidates;
    for (std::size_t a = 0; a < ends; ++a)
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const auto found = buckets.find(key(end[a].at, di, dj));
                if (found == buckets.end())
                    continue;
                for (const std::size_t b : found->second)
                    if (b / 2 > a / 2 && chains[a / 2].light == chains[b / 2].light)
                        if (const auto cost = JoinCost(end[a], end[b], longestGap, tolerance))
                            if (!tolerance.sameLine ||
                                tolerance.sameLine(chains[a / 2], chains[b / 2]))
                                candidates.push_back({*cost, a, b});
            }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& x, const Candidate& y) { return x.cost < y.cost; });
    // Best joins first; each end joins once, and no join closes a loop.
    std::vector<std::size_t> partner(ends, ends);
    std::vector<std::size_t> group(chains.size());
    std::iota(group.begin(), group.end(), 0);
    auto root = [&](std::size_t c) {
        while (group[c] != c)
            c = group[c] = group[group[c]];
        return c;
    };
    for (const Candidate& c : candidates) {
        if (partner[c.a] != ends || partner[c.b] != ends || root(c.a / 2) == root(c.b / 2))
            continue;
        partner[c.a] = c.b;
        partner[c.b] = c.a;
        group[root(c.a / 2)] = root(c.b / 2);
    }
    // Each run of joined chains, walked from an end that joins nothing.
    std::vector<std::vector<ChainPart>> runs;
    std::vector<std::uint8_t> done(chains.size(), 0);
    for (std::size_t start = 0; start < ends; ++start) {
        if (partner[start] != ends || done[start / 2])
            continue;
        std::vector<ChainPart> run;
        for (std::size_t e = start; e != ends; e = partner[e ^ 1]) {
            done[e / 2] = 1;
            run.push_back({e / 2, e % 2 == 1}); // entered at its last point: reversed
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

std::optional<std::vector<RidgeChain>> ChainRidges(const LineResponse& response, double longestGap,
                                                   const FindProgress& progress, double from,
                                                   double to) {
    Follower follower(response);
    std::optional<std::vector<RidgeChain>> found =
        follower.Chains(kShortestPiece, progress, from, to);
    if (!found)
        return std::nullopt;
    std::vector<RidgeChain>& pieces = *found;
    std::vector<RidgeChain> joined;
    for (const auto& run : JoinOrder(pieces, longestGap)) {
        RidgeChain chain;
        chain.light = pieces[run.front().chain].light;
        for (const ChainPart& part : run) {
            auto& points = pieces[part.chain].points;
            if (part.reversed)
                std::reverse(points.begin(), points.end());
            chain.points.insert(chain.points.end(), points.begin(), points.end());
        }
        joined.push_back(std::move(chain));
    }
    return joined;
}
