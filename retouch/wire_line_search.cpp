#include "retouch/wire_line_search.h"

#include "core/kth_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace {

// Normal angles the line search tries over half a turn (1.875 degrees apart).
constexpr int kAngles = 96;
// A valley's own direction is known to about 20 degrees: it votes for the angles this near.
constexpr int kAngleSpread = 11;
// With the stroke's direction known, the wire is taken within 7.5 degrees of it.
constexpr int kStrokeSpread = 4;
// The texture's own depth: the share of the valleys below it, and its least depth in gray
// levels.
constexpr float kTextureShare = 0.75f;
constexpr float kLeastDepth = 3.0f;

// The valleys of the value plane: how much darker each pixel is than both of its neighbours
// at the same distance on opposite sides (up to kValleyReach), probed at 0, 90, 45 and 135
// degrees. High in the middle of a thin dark line; near zero on an edge, where one side is as
// dark as the pixel. Only the cells at least kValleyReach from the patch's edge and inside the
// picture are probed; the rest are read as no valley.
struct Valleys {
    int side = 0;
    // The cells probed, each with room for the probes on all sides; the others are no valleys,
    // and their cells are left as they were.
    int left = 0, bottom = 0, right = -1, top = -1;
    std::vector<float> strength; // the best probe
    // The probes weighed as a doubled angle: across 0 and 90 degrees, and across 45 and 135.
    std::vector<float> straight, diagonal;

    std::size_t Probed() const {
        return static_cast<std::size_t>(std::max(0, right - left + 1)) *
               std::max(0, top - bottom + 1);
    }
    // The angle of the direction across the valley, 0..pi: the probe along a line finds no
    // valley, so the four probes weighed as a doubled angle point across it.
    float Across(std::size_t cell) const {
        return 0.5f * FastAtan2(diagonal[cell], straight[cell]) +
               (diagonal[cell] < 0.0f ? std::numbers::pi_v<float> : 0.0f);
    }

    // atan2 to about 0.3 degrees, well within an angle step.
    static float FastAtan2(float y, float x) {
        const float ax = std::abs(x), ay = std::abs(y);
        if (ax == 0.0f && ay == 0.0f)
            return 0.0f;
        const float z = std::min(ax, ay) / std::max(ax, ay);
        float angle = z * (0.7853982f + 0.273f * (1.0f - z));
        if (ay > ax)
            angle = 1.5707963f - angle;
        if (x < 0)
            angle = 3.1415927f - angle;
        return y < 0 ? -angle : angle;
    }
};

// One probe direction over the cells from `first` to `last`: the best of
// min(g[x + k step], g[x - k step]) - g[x] over k, kept apart from the other directions so
// that the loop is vectorized (twice as wide where the processor has AVX2). The rows run on
// into each other; the caller drops the cells between them.
__attribute__((target_clones("avx2", "default"))) void ProbeCells(const float* __restrict g,
                                                                  std::size_t first,
                                                                  std::size_t last, int step,
                                                                  float* __restrict out) {
    // Each cell's best kept in a register over the reaches, not stored and read back.
    static_assert(kValleyReach == 4);
    const float* __restrict after1 = g + step;
    const float* __restrict before1 = g - step;
    const float* __restrict after2 = g + 2 * step;
    const float* __restrict before2 = g - 2 * step;
    const float* __restrict after3 = g + 3 * step;
    const float* __restrict before3 = g - 3 * step;
    const float* __restrict after4 = g + 4 * step;
    const float* __restrict before4 = g - 4 * step;
    for (std::size_t x = first; x <= last; ++x) {
        float best = std::max(0.0f, std::min(after1[x], before1[x]) - g[x]);
        best = std::max(best, std::min(after2[x], before2[x]) - g[x]);
        best = std::max(best, std::min(after3[x], before3[x]) - g[x]);
        out[x] = std::max(best, std::min(after4[x], before4[x]) - g[x]);
    }
}

// The four probes combined: the best of them, and their weighings as a doubled angle.
__attribute__((target_clones("avx2", "default"))) void
CombineProbes(const float* __restrict across, const float* __restrict up,
              const float* __restrict rising, const float* __restrict falling, std::size_t first,
              std::size_t last, float* __restrict strength, float* __restrict straight,
              float* __restrict diagonal) {
    for (std::size_t x = first; x <= last; ++x) {
        strength[x] = std::max(std::max(across[x], up[x]), std::max(rising[x], falling[x]));
        straight[x] = across[x] - up[x];
        diagonal[x] = rising[x] - falling[x];
    }
}

void FindValleys(const WirePlanes& planes, Valleys& valleys) {
    const int side = planes.side;
    const std::size_t cells = static_cast<std::size_t>(side) * side;
    valleys.side = side;
    valleys.strength.resize(cells);
    valleys.straight.resize(cells);
    valleys.diagonal.resize(cells);
    const int left = valleys.left = std::max(kValleyReach, planes.inside.left);
    const int right = valleys.right = std::min(side - 1 - kValleyReach, planes.inside.right);
    const int bottom = valleys.bottom = std::max(kValleyReach, planes.inside.bottom);
    const int top = valleys.top = std::min(side - 1 - kValleyReach, planes.inside.top);
    if (valleys.Probed() == 0)
        return;
    // Kept from call to call, as the valleys are.
    thread_local std::array<std::vector<float>, 4> keptProbes;
    std::array<std::vector<float>, 4>& probes = keptProbes;
    const std::array<int, 4> steps = {1, side, side + 1, side - 1};
    const std::size_t first = static_cast<std::size_t>(bottom) * side + left;
    const std::size_t last = static_cast<std::size_t>(top) * side + right;
    for (int d = 0; d < 4; ++d) {
        probes[d].resize(cells);
        ProbeCells(planes.values.data(), first, last, steps[d], probes[d].data());
    }
    CombineProbes(probes[0].data(), probes[1].data(), probes[2].data(), probes[3].data(), first,
                  last, valleys.strength.data(), valleys.straight.data(), valleys.diagonal.data());
}

// The depth below which the share q of the valleys inside the picture lie, to a gray level.
// The upper quartile is the texture's own depth, which a wire must stand above.
float DepthQuantile(const Valleys& valleys, const PatchBox& inside, float q) {
    // Most depths share a few low levels: four tallies taken in turn keep the increments of
    // one level from waiting on each other.
    std::array<std::array<int, 256>, 4> tallies{};
    std::size_t cells = 0;
    for (int y = valleys.bottom; y <= valleys.top; ++y) {
        const float* row = valleys.strength.data() + static_cast<std::size_t>(y) * valleys.side;
        for (int x = valleys.left; x <= valleys.right; ++x, ++cells)
            ++tallies[cells % 4][static_cast<std::size_t>(std::min(row[x], 255.0f))];
    }
    // The cells inside the picture too near the patch's edge to be probed are no valleys.
    const std::size_t unprobed = static_cast<std::size_t>(inside.right - inside.left + 1) *
                                     (inside.top - inside.bottom + 1) -
                                 cells;
    tallies[0][0] += static_cast<int>(unprobed);
    cells += unprobed;
    std::array<int, 256> counts;
    for (int level = 0; level < 256; ++level)
        counts[level] =
            tallies[0][level] + tallies[1][level] + tallies[2][level] + tallies[3][level];
    return static_cast<float>(KthInHistogram(counts, static_cast<std::size_t>(q * cells)));
}

// The angle index of a normal, 0..kAngles-1.
int AngleIndex(float angle) {
    const int i = static_cast<int>(angle / std::numbers::pi_v<float> * kAngles + 0.5f);
    return ((i % kAngles) + kAngles) % kAngles;
}

// Distance between two angle indices, half a turn being the same line.
int AngleDistance(int i, int j) {
    const int d = std::abs(i - j) % kAngles;
    return std::min(d, kAngles - d);
}

// The lines' normals at the angle indices from -kAngles to 2 kAngles - 1, each with its index
// taken round into 0..kAngles-1: a valley's votes run past either end of half a turn, where
// the same lines come again.
struct Normals {
    std::array<float, 3 * kAngles> x, y;
    std::array<int, 3 * kAngles> index;
};

const Normals& TheNormals() {
    static const Normals normals = [] {
        Normals n{};
        for (int j = 0; j < 3 * kAngles; ++j) {
            const int i = j % kAngles;
            const double theta = std::numbers::pi * i / kAngles;
            n.x[j] = static_cast<float>(std::cos(theta));
            n.y[j] = static_cast<float>(std::sin(theta));
            n.index[j] = i;
        }
        return n;
    }();
    return normals;
}

// The cells whose valleys lie deeper than `threshold`, in order, as x and y. Gathered
// without a branch per cell: deep and shallow valleys mix too unpredictably for one.
std::span<const std::array<int, 2>> DeepCells(const Valleys& valleys, float threshold) {
    thread_local std::vector<std::array<int, 2>> kept;
    std::vector<std::array<int, 2>>& cells = kept;
    // Room for the last cell written and not kept; never shrunk, which would clear it again.
    cells.resize(std::max(cells.size(), valleys.Probed() + 1));
    std::size_t count = 0;
    for (int y = valleys.bottom; y <= valleys.top; ++y) {
        const float* row = valleys.strength.data() + static_cast<std::size_t>(y) * valleys.side;
        for (int x = valleys.left; x <= valleys.right; ++x) {
            cells[count] = {x, y};
            count += row[x] - threshold > 0.0f;
        }
    }
    return {cells.data(), count};
}

// The line along which the strongest valleys lie, by a Hough vote: each valley deeper than
// `threshold` votes, by how much deeper, for the lines through it near its own direction.
// Only lines that cross the disc count, those far from the pressed point for less, and with
// the stroke's direction known only those near it.
std::optional<WireLine> StrongestLine(const Valleys& valleys, float threshold, int discRadius,
                                      StrokeDirection direction) {
    const Normals& normals = TheNormals();
    const int side = valleys.side;
    int hinted = -1;
    if (direction.dx != 0.0f || direction.dy != 0.0f)
        hinted =
            AngleIndex(std::atan2(direction.dy, direction.dx) + 0.5f * std::numbers::pi_v<float>);

    const int centre = side / 2;
    const int bins = side + 3;          // offsets -side/2-1 .. side/2+1, with room either side
    const float zero = bins / 2 + 0.5f; // rounds an offset to its bin
    // Kept from call to call: a stroke searches a patch at every pointer position.
    thread_local std::vector<float> keptVotes;
    std::vector<float>& votes = keptVotes;
    votes.assign(static_cast<std::size_t>(kAngles) * bins, 0.0f);
    std::array<int, 2 * kAngleSpread + 1> places; // one valley's votes
    for (const auto [x, y] : DeepCells(valleys, threshold)) {
        const std::size_t cell = static_cast<std::size_t>(y) * side + x;
        const float weight = valleys.strength[cell] - threshold;
        const int own = AngleIndex(valleys.Across(cell));
        const float dx = static_cast<float>(x - centre);
        const float dy = static_cast<float>(y - centre);
        int first = own - kAngleSpread;
        int last = own + kAngleSpread;
        if (hinted >= 0) {
            // The stroke's angles, taken a half turn round where that brings them nearer.
            int near = hinted;
            if (near - own > kAngles / 2)
                near -= kAngles;
            else if (own - near > kAngles / 2)
                near += kAngles;
            first = std::max(first, near - kStrokeSpread);
            last = std::min(last, near + kStrokeSpread);
        }
        // The places first, in a loop the compiler vectorizes, then the votes.
        const int count = last - first + 1;
        const int from = first + kAngles;
        for (int k = 0; k < count; ++k) {
            const float rho = dx * normals.x[from + k] + dy * normals.y[from + k];
            places[k] = normals.index[from + k] * bins + static_cast<int>(rho + zero);
        }
        for (int k = 0; k < count; ++k)
            votes[places[k]] += weight;
    }

    float best = 0.0f;
    WireLine line;
    const int limit = discRadius + 1;
    const int middle = bins / 2;
    // Lines far from the pressed point count for less.
    std::vector<float> nearness(2 * limit + 1);
    std::vector<float> scores(2 * limit + 1);
    for (int rho = -limit; rho <= limit; ++rho) {
        const float far = rho / (0.2f * discRadius + 2.0f);
        nearness[rho + limit] = 1.0f / (1.0f + far * far);
    }
    for (int i = 0; i < kAngles; ++i) {
        if (hinted >= 0 && AngleDistance(i, hinted) > kStrokeSpread)
            continue;
        // The row's scores in a loop the compiler vectorizes; the first of its best is taken
        // when that beats the rows before.
        const float* row = votes.data() + static_cast<std::size_t>(i) * bins + middle;
        float rowBest = 0.0f;
        for (int rho = -limit; rho <= limit; ++rho) {
            scores[rho + limit] = (row[rho - 1] + row[rho] + row[rho + 1]) * nearness[rho + limit];
            rowBest = std::max(rowBest, scores[rho + limit]);
        }
        if (rowBest <= best)
            continue;
        best = rowBest;
        const int rho = static_cast<int>(std::find(scores.begin(), scores.end(), rowBest) -
                                         scores.begin() - limit);
        const float centroid =
            (row[rho + 1] - row[rho - 1]) / (row[rho - 1] + row[rho] + row[rho + 1]);
        line = {normals.x[i], normals.y[i], rho + centroid};
    }
    if (best <= 0.0f)
        return std::nullopt;
    return line;
}

// How much darker the line is than its parallels two and three pixels away on both sides,
// summed along its run through the patch: a matched filter for a thin dark line.
float LineDepth(const WirePlanes& planes, const WireLine& line, int length) {
    const WireFrame frame(line, planes.side);
    float sum = 0.0f;
    // Every other step: the run is long, and its neighbours alike.
    for (int s = -length; s <= length; s += 2) {
        if (!planes.Inside(frame.X(s, 0), frame.Y(s, 0)))
            continue;
        const float centre = planes.SampleValue(frame.X(s, 0.0f), frame.Y(s, 0.0f));
        const float near = std::min(planes.SampleValue(frame.X(s, -2.0f), frame.Y(s, -2.0f)),
                                    planes.SampleValue(frame.X(s, 2.0f), frame.Y(s, 2.0f)));
        const float far = std::min(planes.SampleValue(frame.X(s, -3.0f), frame.Y(s, -3.0f)),
                                   planes.SampleValue(frame.X(s, 3.0f), frame.Y(s, 3.0f)));
        sum += near + far - 2.0f * centre;
    }
    return sum;
}

// The shifts across the line that RefineLine tries first, half a pixel apart.
constexpr int kShifts = 7;
constexpr float ShiftAt(int i) {
    return 0.5f * (i - kShifts / 2);
}

// LineDepth of the line moved across itself by each of the kShifts shifts, from one row of
// samples across it at every other step along it: the shifted lines' samples fall on the same
// half-pixel places.
std::array<float, kShifts> ShiftedDepths(const WirePlanes& planes, const WireLine& line,
                                         int length) {
    // Samples from the first shift less 3 pixels to the last plus 3, half a pixel apart.
    constexpr float kFirst = ShiftAt(0) - 3.0f;
    constexpr int kSamples = static_cast<int>(2.0f * (ShiftAt(kShifts - 1) + 3.0f - kFirst)) + 1;
    const WireFrame frame(line, planes.side);
    std::array<float, kShifts> sums{};
    std::array<float, kSamples> across;
    for (int s = -length; s <= length; s += 2) {
        bool read = false;
        for (int i = 0; i < kShifts; ++i) {
            const float shift = ShiftAt(i);
            if (!planes.Inside(frame.X(s, shift), frame.Y(s, shift)))
                continue;
            if (!read) {
                for (int k = 0; k < kSamples; ++k) {
                    const float t = kFirst + 0.5f * k;
                    across[k] = planes.SampleValue(frame.X(s, t), frame.Y(s, t));
                }
                read = true;
            }
            auto at = [&](float t) { return across[static_cast<int>(2.0f * (t - kFirst))]; };
            sums[i] += std::min(at(shift - 2.0f), at(shift + 2.0f)) +
                       std::min(at(shift - 3.0f), at(shift + 3.0f)) - 2.0f * at(shift);
        }
    }
    return sums;
}

// The vote's line to within half an angle step and half a pixel, by the matched filter, which
// weighs the whole run: first the offset, then the angle, then the offset once more.
WireLine RefineLine(const WirePlanes& planes, const WireLine& line, int length) {
    const float step = 0.5f * std::numbers::pi_v<float> / kAngles;
    const float angle = std::atan2(line.ny, line.nx);
    const std::array<float, kShifts> shifted = ShiftedDepths(planes, line, length);
    WireLine best = line;
    float bestDepth = shifted[kShifts / 2];
    for (int i = 0; i < kShifts; ++i) {
        if (shifted[i] > bestDepth) {
            bestDepth = shifted[i];
            best = {line.nx, line.ny, line.offset + ShiftAt(i)};
        }
    }
    auto tryLine = [&](float normalAngle, float offset) {
        const WireLine candidate{std::cos(normalAngle), std::sin(normalAngle), offset};
        const float depth = LineDepth(planes, candidate, length);
        if (depth > bestDepth) {
            bestDepth = depth;
            best = candidate;
        }
    };
    const float offset = best.offset;
    for (const int turn : {-2, -1, 1, 2})
        tryLine(angle + step * turn, offset);
    const float bestAngle = std::atan2(best.ny, best.nx);
    for (const float shift : {-0.5f, 0.5f})
        tryLine(bestAngle, best.offset + shift);
    return best;
}

} // namespace

std::optional<FoundLine> FindLine(const WirePlanes& planes, int discRadius,
                                  StrokeDirection direction) {
    // Kept from call to call: a stroke searches a patch at every pointer position.
    thread_local Valleys keptValleys;
    Valleys& valleys = keptValleys;
    FindValleys(planes, valleys);
    const float depth = std::max(DepthQuantile(valleys, planes.inside, kTextureShare), kLeastDepth);
    const auto line = StrongestLine(valleys, depth, discRadius, direction);
    if (!line)
        return std::nullopt;
    return FoundLine{RefineLine(planes, *line, RunAlong(discRadius)), depth};
}
