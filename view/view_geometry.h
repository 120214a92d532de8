#pragma once

#include "view/view_coordinates.h"

// Where a picture smaller than the client area sits in it, in each axis near, in the middle or
// far.
enum class Alignment {
    Centre,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The image view's geometry without a window: zoom, display size, scroll position, margins
// and the conversions between the spaces. The view widget owns one and asks it every question
// of where things are; it does the window work (bars, scrolling pixels, repaints) itself.
//
// Spaces: image (pixels of the picture, y down from the top row), display (pixels of the
// zoomed picture, (0, 0) its top-left corner), client (pixels of the view's client area).
// display = client + scroll - margin; image = trunc(display / zoom).
//
// The widget's zoom change, for example: c = ZoomCenter(); SetZoomFactor(f); lay out and apply
// the scroll bars (LayOutScrollBars), which sets the client size; then p = ImageRealToDisplay(c)
// and CenterOn(p.x, p.y); repaint.
class ViewGeometry {
public:
    // Takes a picture of that size: zoom 1, scroll (0, 0). No image without pixels is
    // attached; the view calls DetachImage for it.
    void AttachImage(unsigned width, unsigned height);
    void DetachImage();
    bool HasImage() const { return hasImage_; }
    unsigned ImageWidth() const { return imageWidth_; }
    unsigned ImageHeight() const { return imageHeight_; }

    // The client area as it is now, after any scroll bars.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }

    double Zoom() const { return zoom_; }
    // Sets the zoom and the display size; the scroll position is the caller's next step
    // (CenterOn), after the scroll bars have been laid out for the new size.
    void SetZoomFactor(double zoom);
    int DisplayWidth() const { return displayWidth_; }
    int DisplayHeight() const { return displayHeight_; }

    Point Scroll() const { return scroll_; }
    // Each sets the scroll position held to 0..DW - client width (and likewise down) and says
    // whether it changed. Nothing changes without an image.
    bool ScrollTo(int x, int y);
    bool CenterOn(int displayX, int displayY);
    bool ClampScroll();

    Alignment CurrentAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    // Recomputes the margins from the alignment; a paint does this first, and every
    // conversion uses the margins of the last paint.
    void UpdateMargins();
    Point Margins() const { return margins_; }

    Point ClientToDisplay(Point client) const;
    Point DisplayToClient(Point display) const;
    Point ClientToImage(Point client) const;
    ViewRealPoint ClientToImageReal(Point client) const;
    // The display point at the centre of the image pixel's block.
    Point ImageToDisplay(Point image) const;
    Point ImageRealToDisplay(ViewRealPoint image) const;
    // Corners inclusive both ways; above zoom 1 widened to the whole display blocks of the
    // pixels at its corners.
    Rect ImageRectToDisplay(Rect imageInclusive) const;
    // Above zoom 1, the client point at the centre of the image pixel under `client`.
    Point SnapToPixelCenter(Point client) const;

    // The whole picture fits in the client area.
    bool ImageFits() const;
    // The client point lies on the picture and inside the client area.
    bool IsClientPointOverImage(Point client) const;
    // The arrow keys' and scroll arrows' step: a tenth of the picture, at most a fifth of the
    // client area. (0, 0) without an image.
    Point GetLineStep() const;
    // The display point at the middle of what is shown (the picture's middle in an axis where
    // the client area is wider). (0, 0) without an image.
    Point GetVisibleCenter() const;
    // The image point that zooming keeps in place: the visible centre over the zoom.
    ViewRealPoint ZoomCenter() const;

private:
    bool hasImage_ = false;
    unsigned imageWidth_ = 0;
    unsigned imageHeight_ = 0;
    double zoom_ = 1.0;
    int displayWidth_ = 0;
    int displayHeight_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    Point scroll_;
    Point margins_;
    Alignment alignment_ = Alignment::TopLeft;
};
