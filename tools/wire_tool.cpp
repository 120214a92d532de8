#include "tools/wire_tool.h"

#include "retouch/patch.h"
#include "retouch/refined_wire_removal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// The patch carries ten pixels of context around the disc the removal works on.
int PatchRadius(int outlineSize) {
    return outlineSize / 2 + 10;
}

// i * d / n rounded to the nearest integer, halves away from zero.
int RoundedStep(int i, int d, int n) {
    const auto step = static_cast<int>((2 * std::int64_t{i} * std::abs(d) + n) / (2 * n));
    return d < 0 ? -step : step;
}

// The pixels of the straight line after `from` up to `to`: one per step along the longer
// axis. Just `to` when the two are the same.
std::vector<PicturePixel> LineAfter(PicturePixel from, PicturePixel to) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return {to};
    std::vector<PicturePixel> line;
    line.reserve(n);
    for (int i = 1; i <= n; ++i)
        line.push_back({from.x + RoundedStep(i, dx, n), from.y + RoundedStep(i, dy, n)});
    return line;
}

} // namespace

WireTool::WireTool(RetouchDocument& document, int mode)
    : document_(document), mode_(mode), random_(std::random_device{}()) {}

bool WireTool::Remove(CxImage& patch, int outlineSize, const PatchSite& site) {
    if (refined_ && mode_ == kWireRemove)
        return RemoveWireRefined(patch, outlineSize / 2, random_, StrokeDirectionHere(), &stroke_,
                                 site);
    std::string timing; // the stage timings are not shown
    return RemoveWire(patch, mode_, 21, 4, timing, random_);
}

StrokeDirection WireTool::StrokeDirectionHere() const {
    if (recent_.size() < 2)
        return {};
    const PicturePixel from = recent_.front();
    const PicturePixel to = recent_.back();
    // The patch's rows run upwards.
    return {static_cast<float>(to.x - from.x), static_cast<float>(from.y - to.y)};
}

void WireTool::OnToolButtonDown(int x, int y, int outlineSize) {
    recent_.clear();
    stroke_ = {};
    Step(x, y, outlineSize);
}

void WireTool::Step(int x, int y, int outlineSize) {
    CxImage& picture = document_.Picture();
    // The view reports only points over the picture; anything else is ignored the same way.
    if (y < 0 || y >= picture.Height() || x < 0 || x >= picture.Width())
        return;
    document_.SetWireClicked();
    last_ = {x, y};
    if (recent_.size() == kRecentPositions)
        recent_.erase(recent_.begin());
    recent_.push_back(last_);
    const int r = PatchRadius(outlineSize);
    const int height = picture.Height();

    CxImage patch;
    ExtractPatch(document_.StrokeBase(), x, y, r, patch);
    strokePushed_ = true;
    CxImage before;
    ExtractPatch(picture, x, y, r, before);
    // Recorded whether or not the removal succeeds, joining the stroke's open step.
    document_.History().Push(before, x - r, height - 1 - (y + r), true);

    if (!Remove(patch, outlineSize, {x, y, PatchInside(picture, x, y, r)}))
        return;
    strokeChanged_ = true;
    MakeDiscMask(patch, outlineSize / 2);
    PastePatch(picture, patch, x - r, y - r, &patch);
    document_.PictureChanged({x - r, y - r, x + r + 1, y + r + 1});
}

void WireTool::OnToolMouseMove(int x, int y, int outlineSize, bool leftButtonDown) {
    if (y >= 0 && document_.WireClicked() && leftButtonDown)
        Step(x, y, outlineSize);
}

void WireTool::OnToolSegment(int x, int y, int outlineSize) {
    if (!document_.WireClicked()) {
        OnToolButtonDown(x, y, outlineSize);
        return;
    }
    // The segment goes on from the previous position, and so does the stroke's direction.
    for (const PicturePixel p : LineAfter(last_, {x, y}))
        Step(p.x, p.y, outlineSize);
}

void WireTool::OnToolButtonUp() {
    if (!strokeChanged_)
        return;
    if (strokePushed_)
        document_.History().CloseStep();
    document_.MarkModified(true);
    strokePushed_ = false;
    document_.RefreshStrokeBase();
    strokeChanged_ = false;
}

std::vector<PicturePixel> WireTool::DetectionAt(int x, int y, int outlineSize) const {
    const CxImage& picture = document_.Picture();
    if (y < 0 || y >= picture.Height() || x < 0 || x >= picture.Width())
        return {};
    const int r = PatchRadius(outlineSize);
    // Between strokes the stroke base is the picture; reading the picture spares a copy of
    // the base when none has been taken since the picture was opened.
    CxImage patch;
    ExtractPatch(picture, x, y, r, patch);
    const std::vector<PatchPixel> found =
        refined_ && mode_ == kWireRemove
            ? FindWireRefined(patch, outlineSize / 2, {}, {x, y, PatchInside(picture, x, y, r)})
            : FindWire(patch, 21, 4);
    const int side = 2 * r + 1;
    std::vector<PicturePixel> pixels;
    pixels.reserve(found.size());
    for (const PatchPixel p : found) {
        const PicturePixel q{x - r + p.x, y - r + (side - 1 - p.y)};
        if (q.x >= 0 && q.y >= 0 && q.x < picture.Width() && q.y < picture.Height())
            pixels.push_back(q);
    }
    return pixels;
}
