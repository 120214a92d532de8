#include "tools/stamp_tool.h"

#include "retouch/patch.h"
#include "retouch/stamp_colour_correction.h"

#include <algorithm>

namespace {

constexpr int kContext = 16; // ring of context around the disc for the colour correction

int PatchRadius(int outlineSize) {
    return outlineSize / 2 + kContext;
}

bool IsInside(const CxImage& picture, int x, int y) {
    return x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height();
}

// Copies the pixels of `from` (a square at `fromRect`) into `to` (a square at `toRect`) where
// the two squares overlap inside the picture; both rectangles top-down.
void CopyOverlap(const CxImage& from, const PictureRect& fromRect, CxImage& to,
                 const PictureRect& toRect, const CxImage& picture) {
    const int left = std::max({fromRect.left, toRect.left, 0});
    const int top = std::max({fromRect.top, toRect.top, 0});
    const int right = std::min({fromRect.right, toRect.right, picture.Width()});
    const int bottom = std::min({fromRect.bottom, toRect.bottom, picture.Height()});
    for (int row = top; row < bottom; ++row) {
        const int fromY = from.Height() - 1 - (row - fromRect.top);
        const int toY = to.Height() - 1 - (row - toRect.top);
        for (int column = left; column < right; ++column)
            to.SetPixel(column - toRect.left, toY, from.PixelColor(column - fromRect.left, fromY));
    }
}

} // namespace

PictureRect StampTool::TargetSquare() const {
    const int r = PatchRadius(outlineSize_);
    return {targetX_ - r, targetY_ - r, targetX_ + r + 1, targetY_ + r + 1};
}

void StampTool::OnToolButtonDown(int x, int y, int outlineSize) {
    CxImage& picture = document_.Picture();
    if (!IsInside(picture, x, y))
        return;
    if (state_ == 1) {
        targetX_ = x;
        targetY_ = y;
        outlineSize_ = outlineSize;
        state_ = 2;
        ExtractPatch(picture, x, y, PatchRadius(outlineSize), saved_);
        MakeDiscMask(saved_, outlineSize / 2);
        return;
    }
    // The second click keeps whatever the last preview left in the target square.
    const int r = PatchRadius(outlineSize_);
    document_.History().Push(saved_, targetX_ - r, picture.Height() - 1 - (targetY_ + r), false);
    document_.MarkModified(true);
    document_.RefreshStrokeBase();
    state_ = 1;
}

void StampTool::OnToolMouseMove(int x, int y, bool colourCorrection) {
    CxImage& picture = document_.Picture();
    if (state_ != 2 || !IsInside(picture, x, y))
        return;
    const int r = PatchRadius(outlineSize_);
    ExtractPatch(picture, x, y, r, pattern_);
    // The picture shows an earlier preview inside the target square: where the pattern
    // overlaps it, take the saved pixels, as they were before the first click.
    const PictureRect target = TargetSquare();
    CopyOverlap(saved_, target, pattern_, {x - r, y - r, x + r + 1, y + r + 1}, picture);
    if (colourCorrection)
        CorrectStampColours(saved_, pattern_, kContext, outlineSize_ / 2);
    PastePatch(picture, pattern_, target.left, target.top, &saved_);
    document_.PictureChanged(target);
}

void StampTool::OnToolKeyDown(int key) {
    if (key == kEscape)
        Cancel();
}

void StampTool::Cancel() {
    if (state_ != 2)
        return;
    const PictureRect target = TargetSquare();
    PastePatch(document_.Picture(), saved_, target.left, target.top, nullptr);
    document_.PictureChanged(target);
    state_ = 1;
}
