#pragma once

#include "core/geometry.h"
#include "core/image.h"

#include <vector>

class DisplayColours;

// A picture with a colour profile as the screen shows it: a copy in the screen's colours,
// converted tile by tile as its parts are first shown, so that opening a large picture at
// zoom 1 converts what the window shows and no more, and kept current where the picture
// changes. The copy's untouched tiles cost no memory (fresh zero pages).
class ScreenCopy {
public:
    static constexpr int kTile = 256;

    // Forgets what was converted. The picture and colours must outlive the copy's use.
    void Reset(const CxImage* picture, const DisplayColours* colours);
    bool IsSet() const { return picture_ != nullptr; }
    // The copy, converted at least under the picture's top-down rectangle `area`; the picture
    // itself when the copy cannot be had (no memory for it).
    const CxImage& Show(Rect area);
    // Converts again what of the picture's rectangle `changed` was converted before.
    void Update(Rect changed);

private:
    // The tiles under `area`, clipped to the picture: columns and rows, end exclusive.
    Rect TilesUnder(Rect area) const;

    const CxImage* picture_ = nullptr;
    const DisplayColours* colours_ = nullptr;
    CxImage copy_;
    int columns_ = 0;
    std::vector<bool> converted_;
};
