#include "tools/wire_tool.h"

#include "retouch/patch.h"

#include <random>
#include <string>

WireTool::WireTool(RetouchDocument& document, int mode)
    : document_(document), mode_(mode), random_(std::random_device{}()) {}

void WireTool::OnToolButtonDown(int x, int y, int outlineSize) {
    CxImage& picture = document_.Picture();
    // The view reports only points over the picture; anything else is ignored the same way.
    if (y < 0 || y >= picture.Height() || x < 0 || x >= picture.Width())
        return;
    document_.SetWireClicked();
    const int r = outlineSize / 2 + 10;
    const int height = picture.Height();

    CxImage patch;
    ExtractPatch(document_.StrokeBase(), x, y, r, patch);
    strokePushed_ = true;
    CxImage before;
    ExtractPatch(picture, x, y, r, before);
    // Recorded whether or not the removal succeeds, joining the stroke's open step.
    document_.History().Push(before, x - r, height - 1 - (y + r), true);

    std::string timing; // the stage timings are not shown
    if (!RemoveWire(patch, mode_, 21, 4, timing, random_))
        return;
    strokeChanged_ = true;
    MakeDiscMask(patch, outlineSize / 2);
    PastePatch(picture, patch, x - r, y - r, &patch);
    document_.PictureChanged({x - r, y - r, x + r + 1, y + r + 1});
}

void WireTool::OnToolMouseMove(int x, int y, int outlineSize, bool leftButtonDown) {
    if (y >= 0 && document_.WireClicked() && leftButtonDown) {
        strokePushed_ = true;
        OnToolButtonDown(x, y, outlineSize);
    }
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
