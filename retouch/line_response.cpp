/*
 * Finds thin lines over a whole picture in three passes, each split into strips of rows that
 * several threads share. The first pass halves the picture into two planes, the second filters
 * them with Gaussian derivatives and keeps the strongest line measure of each cell, and the third
 * marks the cells in the middle of their line. The order matters, because the second and third
 * passes read rows of neighbouring strips; RunStrips joins its helpers before it returns, so those
 * rows are complete. Within a pass a strip writes only its own rows, which is why the planes and
 * the response need no lock.
 */
#include "retouch/line_response.h"

#include "retouch/gaussian_kernels.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

// Standard deviations in cells. A larger scale also needs a larger kReach: 1.6 reaches ceil(4.8) =
// 5 cells, and MeasureStrip prepares just kReach extra rows above and below a strip.
constexpr std::array<float, 2> kScales = {1.0F, 1.6F};
// The widest kernel's reach, in cells.
constexpr int kReach = 5;
// Rows of cells per strip. MeasureStrip filters 2 * kReach rows more than it measures, 42 for a
// full strip, so thinner strips would repeat more work.
constexpr int kStrip = 32;
// Below this the measure is noise and is not kept: a line of contrast times width 10 (a
// 1-pixel wire some 20 gray levels off its background) measures about 2.
constexpr float kFloor = 1.0F;

// Runs `work` on strips 0 .. count - 1 on every core, reporting progress from the calling
// thread only, so that the callback needs no lock. False when the callback says stop; the
// strips under way then finish and the others are skipped.
template <typename Work>
bool RunStrips(int count, const Work& work, const FindProgress& progress, double from, double to) {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    auto worker = [&] {
        for (int i; !stop && (i = next++) < count;) {
            work(i);
            ++done;
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound. The
    // calling thread works too, so one helper fewer than `cores` is started, and no more threads
    // than strips.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
    std::vector<std::thread> helpers;
    for (unsigned c = 1; c < cores && static_cast<int>(c) < count; ++c)
        helpers.emplace_back(worker);
    for (int i; !stop && (i = next++) < count;) {
        work(i);
        ++done;
        // `done` counts the helpers' strips as well, so the fraction covers the whole pass.
        if (progress && !progress(from + (to - from) * done / count))
            stop = true;
    }
    for (auto& helper : helpers)
        helper.join();
    return !stop;
}

// Both planes averaged over each cell's 2x2 pixels.
void HalveRow(const CxImage& picture, const std::array<LinePlanes, 256>& palette, int v,
              float* brightness, float* strongest, int cells) {
    const int last = picture.Width() - 1;
    for (int k = 0; k < 2; ++k) {
        // With an odd height the last row of cells reads the last pixel row twice; the columns do
        // the same below.
        const std::uint8_t* row = picture.TopDownRow(std::min(2 * v + k, picture.Height() - 1));
        for (int u = 0; u < cells; ++u) {
            LinePlanes sum{0, 0};
            for (const int x : {2 * u, std::min(2 * u + 1, last)}) {
                // Pixels without a palette are stored blue, green, red.
                const LinePlanes p = picture.IsPalette()
                                         ? palette[row[x]]
                                         : LinePlanesOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                sum.brightness += p.brightness;
                sum.strongest += p.strongest;
            }
            // The first pixel row overwrites whatever the cell held and the second adds to it;
            // four pixels at a quarter each make the mean.
            brightness[u] = (k == 0 ? 0.0F : brightness[u]) + 0.25F * sum.brightness;
            strongest[u] = (k == 0 ? 0.0F : strongest[u]) + 0.25F * sum.strongest;
        }
    }
}

// Filters one row, its edge values repeated, by a kernel of `radius`: out[u] = sum k[t] in[u+t].
void FilterRow(const float* in, int cells, const std::vector<float>& kernel, int radius,
               std::vector<float>& padded, float* out) {
    padded.resize(static_cast<std::size_t>(cells) + 2 * radius);
    std::fill_n(padded.begin(), radius, in[0]);
    std::copy_n(in, cells, padded.begin() + radius);
    std::fill_n(padded.begin() + radius + cells, radius, in[cells - 1]);
    std::fill_n(out, cells, 0.0F);
    // Tap t weighs the cell t - radius away, as `padded` starts `radius` cells before the row. The
    // kernel is not flipped, so the first-derivative kernel gives the slope with its sign
    // reversed.
    for (int t = 0; t <= 2 * radius; ++t) {
        const float weight = kernel[t];
        const float* source = padded.data() + t;
        for (int u = 0; u < cells; ++u)
            out[u] += weight * source[u];
    }
}

// Sums kernel[t] * rows[centre + t] into `out`, `stride` between rows.
void FilterColumn(const float* centre, std::size_t stride, const std::vector<float>& kernel,
                  int radius, int cells, float* out) {
    std::fill_n(out, cells, 0.0F);
    for (int t = -radius; t <= radius; ++t) {
        const float weight = kernel[t + radius];
        const float* source = centre + t * static_cast<std::ptrdiff_t>(stride);
        for (int u = 0; u < cells; ++u)
            out[u] += weight * source[u];
    }
}

// The rows of one strip of a plane filtered across, then down, at one scale; the strongest
// line of either polarity kept in `response`.
void MeasureStrip(const std::vector<float>& plane, int v0, int v1, const GaussianKernels& k,
                  float sigma, LineResponse& response) {
    const int cells = response.width;
    const int rows = v1 - v0 + 2 * kReach;
    // Kept per thread, so that the strips a thread works through reuse the same buffers.
    thread_local std::vector<float> smooth, first, second, padded, xx, yy, xy, x, y;
    const std::size_t area = static_cast<std::size_t>(rows) * cells;
    for (auto* plane : {&smooth, &first, &second})
        plane->resize(area);
    for (auto* line : {&xx, &yy, &xy, &x, &y})
        line->resize(cells);
    for (int j = 0; j < rows; ++j) {
        // Rows beyond the picture repeat its edge row; rows beyond the strip but inside the
        // picture are the neighbouring strip's real ones.
        const int v = std::clamp(v0 - kReach + j, 0, response.height - 1);
        const float* in = plane.data() + static_cast<std::size_t>(v) * cells;
        const std::size_t at = static_cast<std::size_t>(j) * cells;
        FilterRow(in, cells, k.smooth, k.radius, padded, smooth.data() + at);
        FilterRow(in, cells, k.first, k.radius, padded, first.data() + at);
        FilterRow(in, cells, k.second, k.radius, padded, second.data() + at);
    }
    // Derivatives shrink as the blur widens; multiplying the second ones by sigma squared and the
    // slope by sigma makes the two scales comparable.
    const float curvature = sigma * sigma;
    for (int v = v0; v < v1; ++v) {
        const std::size_t at = static_cast<std::size_t>(v - v0 + kReach) * cells;
        // The second derivatives and slopes, each a filter across followed by one down. The
        // reversed sign of the first derivative cancels in `xy`, which applies it twice, and in
        // the slope, which squares `x` and `y`.
        FilterColumn(second.data() + at, cells, k.smooth, k.radius, cells, xx.data());
        FilterColumn(smooth.data() + at, cells, k.second, k.radius, cells, yy.data());
        FilterColumn(first.data() + at, cells, k.first, k.radius, cells, xy.data());
        FilterColumn(first.data() + at, cells, k.smooth, k.radius, cells, x.data());
        FilterColumn(smooth.data() + at, cells, k.first, k.radius, cells, y.data());
        for (int u = 0; u < cells; ++u) {
            // The eigenvalues of the symmetric matrix (xx, xy; xy, yy) are mean + spread and mean
            // - spread: the greatest and least curvature over all directions.
            const float mean = 0.5F * (xx[u] + yy[u]);
            const float half = 0.5F * (xx[u] - yy[u]);
            const float spread = std::sqrt(half * half + xy[u] * xy[u]);
            const float larger = (mean + spread) * curvature;
            const float smaller = (mean - spread) * curvature;
            const float slope = sigma * std::sqrt(x[u] * x[u] + y[u] * y[u]);
            // A dark line is a valley: the values curve up across it; a light one, down.
            const float dark = larger - std::abs(smaller) - slope;
            // Subtracting the other curvature rejects round spots. Curvatures 6 and 1 with slope 2
            // give dark = 6 - 1 - 2 = 3, while a spot with 6 and 6 gives 0 at best.
            const float light = -smaller - std::abs(larger) - slope;
            const float strength = std::max(dark, light);
            const std::size_t i = response.Index(u, v);
            // The response is shared by both scales and both planes, so a cell keeps its strongest
            // measure so far, and an equal one does not replace it.
            if (strength <= kFloor || strength <= response.strength[i])
                continue;
            response.strength[i] = strength;
            // The larger eigenvalue's direction; the smaller one's is a quarter turn on.
            double angle = 0.5 * std::atan2(static_cast<double>(xy[u]), static_cast<double>(half));
            if (light > dark)
                angle += 0.5 * std::numbers::pi;
            // Across a line, opposite directions mean the same, so angles are brought into half a
            // turn.
            if (angle < 0)
                angle += std::numbers::pi;
            // Half a turn itself rounds to 256 and wraps to 0. An upright light wire has xx < 0
            // and yy = xy = 0: the angle is a quarter turn, plus a quarter for light, stored as 0,
            // straight across.
            response.normal[i] =
                static_cast<std::uint8_t>(std::lround(angle / std::numbers::pi * 256) & 255);
            // This assignment clears kRidge as well, so ridges can be marked only after all
            // measuring is done.
            response.flags[i] = light > dark ? LineResponse::kLight : 0;
        }
    }
}

// Keeps as ridges the cells at least as strong as both neighbours across their line.
void SuppressStrip(int v0, int v1, LineResponse& response) {
    for (int v = v0; v < v1; ++v) {
        for (int u = 0; u < response.width; ++u) {
            const std::size_t i = response.Index(u, v);
            const float s = response.strength[i];
            if (s <= 0)
                continue;
            const double angle = response.normal[i] * std::numbers::pi / 256;
            // Rounds to one of the eight neighbours; cosine and sine are never both below a half
            // in size, so the step is never (0, 0).
            const int du = static_cast<int>(std::lround(std::cos(angle)));
            const int dv = static_cast<int>(std::lround(std::sin(angle)));
            auto at = [&](int a, int b) {
                a = std::clamp(a, 0, response.width - 1);
                b = std::clamp(b, 0, response.height - 1);
                return response.strength[response.Index(a, b)];
            };
            // Strict on one side only, so that a tie keeps one cell: across 3, 5, 5, 3 with du =
            // 1, the first 5 passes and the second fails.
            if (s >= at(u + du, v + dv) && s > at(u - du, v - dv))
                response.flags[i] |= LineResponse::kRidge;
        }
    }
}

} // namespace

LinePlanes LinePlanesOf(int red, int green, int blue) {
    // The weights add up to 1024, so a gray keeps its value. Red 40, green 60, blue 200 gives
    // brightness 70 and strongest 200, against 40 and 40 for a dark gray wire of 40.
    return {(306.0F * red + 601.0F * green + 117.0F * blue) / 1024.0F,
            static_cast<float>(std::max({red, green, blue}))};
}

bool MeasureLineResponse(const CxImage& picture, LineResponse& response,
                         const FindProgress& progress, double from, double to) {
    response.width = (picture.Width() + 1) / 2;
    response.height = (picture.Height() + 1) / 2;
    const std::size_t cells = static_cast<std::size_t>(response.width) * response.height;
    response.strength.assign(cells, 0.0F);
    response.normal.assign(cells, 0);
    response.flags.assign(cells, 0);
    std::vector<float> brightness(cells), strongest(cells);
    std::array<LinePlanes, 256> palette{};
    for (int i = 0; i < std::min(picture.PaletteSize(), 256); ++i) {
        const Rgba c = picture.PaletteColor(i);
        palette[i] = LinePlanesOf(c.red, c.green, c.blue);
    }
    // Rounded up, the last strip being shorter: 70 rows make strips of 32, 32 and 6.
    const int strips = (response.height + kStrip - 1) / kStrip;
    auto rows = [&](int strip) {
        return std::pair{strip * kStrip, std::min((strip + 1) * kStrip, response.height)};
    };
    const double span = to - from;
    if (!RunStrips(
            strips,
            [&](int strip) {
                const auto [v0, v1] = rows(strip);
                for (int v = v0; v < v1; ++v) {
                    const std::size_t at = static_cast<std::size_t>(v) * response.width;
                    HalveRow(picture, palette, v, brightness.data() + at, strongest.data() + at,
                             response.width);
                }
            },
            progress, from, from + 0.1 * span))
        return false;
    // Built once and then only read, so the threads can share them.
    static const std::array<GaussianKernels, kScales.size()> kernels = {
        MakeGaussianKernels(kScales[0]), MakeGaussianKernels(kScales[1])};
    if (!RunStrips(
            strips,
            [&](int strip) {
                const auto [v0, v1] = rows(strip);
                // One strip's four measurements run in turn on the same thread, so comparing with
                // the stored strength and replacing it cannot race.
                for (std::size_t s = 0; s < kScales.size(); ++s)
                    for (const auto* plane : {&brightness, &strongest})
                        MeasureStrip(*plane, v0, v1, kernels[s], kScales[s], response);
            },
            progress, from + 0.1 * span, from + 0.9 * span))
        return false;
    return RunStrips(
        strips,
        [&](int strip) {
            const auto [v0, v1] = rows(strip);
            SuppressStrip(v0, v1, response);
        },
        progress, from + 0.9 * span, to);
}
