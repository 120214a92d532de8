/*
 * Keeps a converted copy of a picture that is filled in tile by tile on demand. Reset stores the
 * picture and clears one flag per tile; Show creates the copy when it has no pixels and converts
 * the unflagged tiles under the asked area; Update converts again inside tiles already flagged.
 * Unflagged tiles can be left stale, because Show converts them whole from the current picture.
 * Show needs a picture set by Reset first.
 */
#include "view/screen_copy.h"

#include "view/display_colours.h"

namespace {

// Rounds up so that a partial last tile counts: 256 gives 1, 257 gives 2.
int TilesAcross(int size) {
    return (size + ScreenCopy::kTile - 1) / ScreenCopy::kTile;
}

} // namespace

void ScreenCopy::Reset(const CxImage* picture, const DisplayColours* colours) {
    picture_ = picture;
    colours_ = colours;
    copy_.Destroy();
    columns_ = picture != nullptr ? TilesAcross(picture->Width()) : 0;
    converted_.assign(picture != nullptr
                          ? static_cast<std::size_t>(columns_) * TilesAcross(picture->Height())
                          : 0,
                      false);
}

Rect ScreenCopy::TilesUnder(Rect area) const {
    area = Intersect(area, picture_->Bounds());
    if (area.IsEmpty()) {
        return {};
    }
    // Right and bottom are exclusive and round up: columns 200 to 300 give tiles 0 to 2,
    // exclusive.
    return {area.left / kTile, area.top / kTile, TilesAcross(area.right), TilesAcross(area.bottom)};
}

const CxImage& ScreenCopy::Show(Rect area) {
    if (!copy_.HasPixels() && !copy_.Create(picture_->Width(), picture_->Height(), 24)) {
        return *picture_;
    }
    const Rect tiles = TilesUnder(area);
    for (int row = tiles.top; row < tiles.bottom; ++row) {
        for (int column = tiles.left; column < tiles.right; ++column) {
            const std::size_t tile = static_cast<std::size_t>(row) * columns_ + column;
            if (!converted_[tile]) {
                const Rect square{column * kTile, row * kTile, (column + 1) * kTile,
                                  (row + 1) * kTile};
                colours_->Convert(*picture_, square, copy_);
                converted_[tile] = true;
            }
        }
    }
    return copy_;
}

void ScreenCopy::Update(Rect changed) {
    if (!copy_.HasPixels()) {
        return;
    }
    const Rect tiles = TilesUnder(changed);
    for (int row = tiles.top; row < tiles.bottom; ++row) {
        for (int column = tiles.left; column < tiles.right; ++column) {
            if (converted_[static_cast<std::size_t>(row) * columns_ + column]) {
                const Rect square{column * kTile, row * kTile, (column + 1) * kTile,
                                  (row + 1) * kTile};
                colours_->Convert(*picture_, Intersect(changed, square), copy_);
            }
        }
    }
}
