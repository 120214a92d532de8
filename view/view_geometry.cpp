/*
 * Holds the sizes, zoom, scroll and margins of a view and converts points between client, display
 * and image space. Image conversions go through display space: scroll and margins are applied
 * first, then the zoom. The setters store their values without adjusting what depends on them, so
 * after a change of zoom or client size the scroll needs ClampScroll, ScrollTo or CenterOn, and
 * the margins need UpdateMargins. Conversions to image space divide by the zoom, which has to be
 * above 0.
 */
#include "view/view_geometry.h"

#include <algorithm>

namespace {

// Where the picture sits in one axis.
enum class Placement { Near, Middle, Far };

// The spare room before the picture in one axis, never negative: client 100 and display 61 give 19
// for Middle, 39 for Far and 0 for Near. A picture larger than the client area gets 0 everywhere.
int Margin(Placement placement, int client, int display) {
    switch (placement) {
    case Placement::Middle:
        return std::max(0, (client - display) / 2);
    case Placement::Far:
        return std::max(0, client - display);
    case Placement::Near:
        break;
    }
    return 0;
}

// The placements across and down of each alignment, in the order of the enumeration.
struct Placements {
    Placement across, down;
};
// UpdateMargins indexes this table by the Alignment value, so a new or moved enumerator needs its
// row moved with it.
constexpr Placements kPlacements[] = {
    {Placement::Middle, Placement::Middle}, {Placement::Middle, Placement::Near},
    {Placement::Middle, Placement::Far},    {Placement::Near, Placement::Middle},
    {Placement::Far, Placement::Middle},    {Placement::Near, Placement::Near},
    {Placement::Far, Placement::Near},      {Placement::Near, Placement::Far},
    {Placement::Far, Placement::Far},
};

// Rounds down for negative values too, where plain % would round toward zero: -1 with k = 4 gives
// -4. k must be positive.
int FloorToMultiple(int value, int k) {
    const int remainder = ((value % k) + k) % k;
    return value - remainder;
}

} // namespace

void ViewGeometry::AttachImage(unsigned width, unsigned height) {
    hasImage_ = true;
    imageWidth_ = width;
    imageHeight_ = height;
    // Comes after the image size is stored, because the display size is computed from it.
    SetZoomFactor(1.0);
    scroll_ = {};
}

void ViewGeometry::DetachImage() {
    hasImage_ = false;
    imageWidth_ = 0;
    imageHeight_ = 0;
    displayWidth_ = 0;
    displayHeight_ = 0;
    scroll_ = {};
}

void ViewGeometry::SetClientSize(int width, int height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
}

void ViewGeometry::SetZoomFactor(double zoom) {
    zoom_ = zoom;
    displayWidth_ = TruncateToInt(imageWidth_ * zoom);
    displayHeight_ = TruncateToInt(imageHeight_ * zoom);
}

bool ViewGeometry::ScrollTo(int x, int y) {
    if (!hasImage_) {
        return false;
    }
    const Point old = scroll_;
    scroll_ = {x, y};
    ClampScroll();
    // Compares the clamped position, so asking to go past an end where the view already stands
    // reports no change.
    return scroll_ != old;
}

bool ViewGeometry::CenterOn(int displayX, int displayY) {
    return ScrollTo(displayX - clientWidth_ / 2, displayY - clientHeight_ / 2);
}

bool ViewGeometry::ClampScroll() {
    if (!hasImage_) {
        return false;
    }
    const Point old = scroll_;
    // A display of 300 in a client of 100 allows 0 to 200. The inner max makes the upper limit 0
    // when the picture is the smaller one, which forces the scroll to 0.
    scroll_.x = std::min(std::max(scroll_.x, 0), std::max(0, displayWidth_ - clientWidth_));
    scroll_.y = std::min(std::max(scroll_.y, 0), std::max(0, displayHeight_ - clientHeight_));
    return scroll_ != old;
}

void ViewGeometry::UpdateMargins() {
    const Placements placements = kPlacements[static_cast<int>(alignment_)];
    margins_ = {Margin(placements.across, clientWidth_, displayWidth_),
                Margin(placements.down, clientHeight_, displayHeight_)};
}

Point ViewGeometry::ClientToDisplay(Point client) const {
    return {client.x + scroll_.x - margins_.x, client.y + scroll_.y - margins_.y};
}

Point ViewGeometry::DisplayToClient(Point display) const {
    return {display.x - scroll_.x + margins_.x, display.y - scroll_.y + margins_.y};
}

Point ViewGeometry::ClientToImage(Point client) const {
    const Point display = ClientToDisplay(client);
    // Truncation is toward zero, so at zoom 4 display -3 gives pixel 0 just as display 3 does;
    // IsClientPointOverImage tells the two apart.
    return {TruncateToInt(display.x / zoom_), TruncateToInt(display.y / zoom_)};
}

ViewRealPoint ViewGeometry::ClientToImageReal(Point client) const {
    const Point display = ClientToDisplay(client);
    return {display.x / zoom_, display.y / zoom_};
}

Point ViewGeometry::ImageToDisplay(Point image) const {
    // Half a block, cut to whole pixels: at zoom 5 it is 2, so pixel 3, covering 15 to 19, gives
    // 17. Below zoom 2 it is 0.
    const double half = std::trunc(zoom_ * 0.5);
    return {TruncateToInt(image.x * zoom_ + half), TruncateToInt(image.y * zoom_ + half)};
}

Point ViewGeometry::ImageRealToDisplay(ViewRealPoint image) const {
    return {TruncateToInt(image.x * zoom_), TruncateToInt(image.y * zoom_)};
}

Rect ViewGeometry::ImageRectToDisplay(Rect imageInclusive) const {
    const Point topLeft = ImageToDisplay({std::min(imageInclusive.left, imageInclusive.right),
                                          std::min(imageInclusive.top, imageInclusive.bottom)});
    const Point bottomRight = ImageToDisplay({std::max(imageInclusive.left, imageInclusive.right),
                                              std::max(imageInclusive.top, imageInclusive.bottom)});
    Rect display{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    if (zoom_ > 1.0) {
        // The corners are block centres so far and move out to the block edges. At zoom 4 pixels 2
        // to 3 arrive as 10 and 14 and leave as 8 and 12 + 3 = 15, inclusive.
        const int k = TruncateToInt(zoom_);
        const int blockEnd = TruncateToInt(zoom_ - 1.0);
        display.left = FloorToMultiple(display.left, k);
        display.top = FloorToMultiple(display.top, k);
        display.right = FloorToMultiple(display.right, k) + blockEnd;
        display.bottom = FloorToMultiple(display.bottom, k) + blockEnd;
    }
    return display;
}

Point ViewGeometry::SnapToPixelCenter(Point client) const {
    if (zoom_ <= 1.0) {
        return client;
    }
    // At zoom 8 without scroll or margin, client 13 lies in pixel 1, whose centre is 8 + 4 = 12.
    return DisplayToClient(ImageToDisplay(ClientToImage(client)));
}

bool ViewGeometry::ImageFits() const {
    return hasImage_ && displayWidth_ <= clientWidth_ && displayHeight_ <= clientHeight_;
}

bool ViewGeometry::IsClientPointOverImage(Point client) const {
    const Point display = ClientToDisplay(client);
    return hasImage_ && display.x >= 0 && display.x < displayWidth_ && display.y >= 0 &&
           display.y < displayHeight_ && client.x >= 0 && client.x < clientWidth_ &&
           client.y >= 0 && client.y < clientHeight_;
}

Point ViewGeometry::GetLineStep() const {
    if (!hasImage_) {
        return {};
    }
    return {std::min(displayWidth_ / 10, clientWidth_ / 5),
            std::min(displayHeight_ / 10, clientHeight_ / 5)};
}

Point ViewGeometry::GetVisibleCenter() const {
    if (!hasImage_) {
        return {};
    }
    // Where the picture is at least as wide as the client area, CenterOn given this point restores
    // the same scroll position.
    return {clientWidth_ > displayWidth_ ? displayWidth_ / 2 : scroll_.x + clientWidth_ / 2,
            clientHeight_ > displayHeight_ ? displayHeight_ / 2 : scroll_.y + clientHeight_ / 2};
}

ViewRealPoint ViewGeometry::ZoomCenter() const {
    const Point centre = GetVisibleCenter();
    // Kept as a real number so that the fraction survives a zoom change: display 75 at zoom 2 is
    // 37.5, which becomes 150 at zoom 4.
    return {centre.x / zoom_, centre.y / zoom_};
}
