#include "tools/stamp_tool.h"

#include "retouch/patch.h"
#include "retouch/stamp_colour_correction.h"

namespace {

constexpr int kContext = 16; // ring of context around the disc for the colour correction

int PatchRadius(int outlineSize) {
    return outlineSize / 2 + kContext;
}

// Copies the pixels of `from` (the square `fromSquare`) into `to` (the square `toSquare`)
// where the two squares overlap inside the picture; both squares top-down.
void CopyOverlap(const CxImage& from, const Rect& fromSquare, CxImage& to, const Rect& toSquare,
                 const CxImage& picture) {
    const Rect overlap = Intersect(Intersect(fromSquare, toSquare), picture.Bounds());
    if (overlap.IsEmpty())
        return;
    for (int y = overlap.top; y < overlap.bottom; ++y)
        for (int x = overlap.left; x < overlap.right; ++x)
            to.SetColourAt({x - toSquare.left, y - toSquare.top},
                           from.ColourAt({x - fromSquare.left, y - fromSquare.top}));
}

} // namespace

Rect StampTool::TargetSquare() const {
    return SquareAround(target_, PatchRadius(outlineSize_));
}

void StampTool::OnToolButtonDown(Point point, int outlineSize) {
    CxImage& picture = document_.Picture();
    if (!picture.Bounds().Contains(point))
        return;
    if (state_ == State::ChoosingTarget) {
        target_ = point;
        outlineSize_ = outlineSize;
        state_ = State::ChoosingPattern;
        patternPoint_.reset();
        // Renewed now if a Wire stroke has ended since, so that it holds the picture without
        // the previews to come: the view of the picture as opened is rebuilt from it.
        document_.StrokeBase();
        ExtractPatch(picture, point, PatchRadius(outlineSize), saved_);
        MakeDiscMask(saved_, outlineSize / 2);
        return;
    }
    // The second click keeps whatever the last preview left in the target square.
    const Rect target = TargetSquare();
    document_.History().Push(saved_, {target.left, target.top});
    document_.History().CloseStep({StepInfo::Kind::Stamp, false, 1, outlineSize_});
    document_.MarkModified(true);
    document_.RefreshStrokeBase();
    state_ = State::ChoosingTarget;
    document_.AddRecordStep(StampStep{outlineSize_, target_, patternPoint_, colourCorrection_});
}

void StampTool::OnToolMouseMove(Point point, bool colourCorrection) {
    CxImage& picture = document_.Picture();
    if (state_ != State::ChoosingPattern || !picture.Bounds().Contains(point))
        return;
    const int r = PatchRadius(outlineSize_);
    ExtractPatch(picture, point, r, pattern_);
    // The picture shows an earlier preview inside the target square: where the pattern
    // overlaps it, take the saved pixels, as they were before the first click.
    const Rect target = TargetSquare();
    CopyOverlap(saved_, target, pattern_, SquareAround(point, r), picture);
    if (colourCorrection)
        CorrectStampColours(saved_, pattern_, kContext, outlineSize_ / 2);
    PastePatch(picture, pattern_, {target.left, target.top}, &saved_);
    document_.PictureChanged(target);
    patternPoint_ = point;
    colourCorrection_ = colourCorrection;
}

void StampTool::Replay(const StampStep& stamp) {
    Cancel();
    OnToolButtonDown(stamp.target, stamp.size);
    if (stamp.pattern)
        OnToolMouseMove(*stamp.pattern, stamp.colourCorrection);
    OnToolButtonDown(stamp.target, stamp.size);
}

void StampTool::OnToolKeyDown(Key key) {
    if (key == Key::Escape)
        Cancel();
}

void StampTool::Cancel() {
    if (state_ != State::ChoosingPattern)
        return;
    const Rect target = TargetSquare();
    PastePatch(document_.Picture(), saved_, {target.left, target.top}, nullptr);
    document_.PictureChanged(target);
    state_ = State::ChoosingTarget;
}
