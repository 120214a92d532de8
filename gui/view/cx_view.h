#pragma once

#include "gui/framework/document_view.h"
#include "gui/view/outline_cursor.h"
#include "gui/view/resource_module.h"
#include "gui/view/view_listener.h"
#include "view/display_colours.h"
#include "view/hand_drag.h"
#include "view/paint_plan.h"
#include "view/picture_pyramid.h"
#include "view/screen_copy.h"
#include "view/view_geometry.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QPoint>
#include <QRegion>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CxImage;
class QInputEvent;
class QMouseEvent;
class QPainter;

// The image view: the document's picture at a zoom factor, with scrolling, the tool outline in
// place of the cursor, hand dragging, and what happens under the pointer reported in picture
// coordinates to its listener, the main window. The arithmetic lives in ViewGeometry (and its
// neighbours in view/); this class does the window's part: scroll bars, moving pixels,
// repaints, cursors and input.
//
// The view only refers to the picture, which its CxDoc owns. From zoom 1 on its pixel rows are
// drawn as they are, without a copy, each picture pixel a whole block; below zoom 1 every
// picture pixel counts: the view keeps halved reductions of the picture (PicturePyramid),
// brought up to date with each change the document reports, and shows the mean of each display
// pixel's area. A picture with an ICC profile is shown in the screen's colours: its pyramid
// is made in them, and where the picture itself is read (from zoom 0.5 on), a copy converted
// tile by tile as its parts are first shown (ScreenCopy), kept current the same way, so that a
// repaint converts nothing it converted before.
class CxView : public QAbstractScrollArea, public CView {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using HandState = HandDrag::State;

    // Loads the resource module (a missing one ends the program).
    explicit CxView(QWidget* parent = nullptr);

    // The picture. HasImage: one is attached, it has pixels and the view's document is a CxDoc.
    // Attaching resets the zoom to 1 and the scroll position; the caller repaints.
    CxImage* AttachImage(CxImage* image);
    CxImage* GetImage() const { return image_; }
    // Paints `image`, of the picture's size, in place of the picture until called with none or
    // another picture is attached; the picture itself stays attached. Repaints the whole view.
    void ShowStandIn(const CxImage* image);
    bool IsStandInShown() const { return standIn_ != nullptr; }
    // Whether the picture is shown converted from its own colour profile to the screen's.
    bool ConvertsColours() const { return colours_ != nullptr; }

    // Lines between the picture's pixels from zoom 8 on, drawn over the picture as it is
    // shown, never into it.
    void ShowPixelGrid(bool on);
    bool IsPixelGridShown() const { return pixelGrid_; }
    bool HasImage() const { return geometry_.HasImage(); }
    const ViewGeometry& Geometry() const { return geometry_; }

    double GetZoom() const { return geometry_.Zoom(); }
    void SetZoom(double zoom);
    // Zooms keeping the image point (x, y) at the middle of the window where the scroll range
    // allows.
    void SetZoomAt(double zoom, double x, double y);
    void ZoomIn();
    void ZoomOut();
    void FitImage();
    // Fits now and again whenever the window's size changes, until the zoom is changed
    // otherwise: a picture opened while the window manager is still sizing the window ends up
    // fitted to the final window.
    void FitImageUntilZoomed();

    void ScrollTo(int x, int y);
    void CenterOn(int displayX, int displayY);
    Point GetScrollPosition() const { return geometry_.Scroll(); }

    void UpdateScrollBars();
    void EnableScrollBars(bool on);
    bool AreScrollBarsEnabled() const { return scrollBarsOption_; }
    bool IsHorizontalBarShown() const { return horizontalBarShown_; }
    bool IsVerticalBarShown() const { return verticalBarShown_; }
    void SetAlignment(Alignment alignment);

    bool ImageFits() const { return geometry_.ImageFits(); }
    // Asks where the pointer is now, not where the last event said.
    bool IsPointerOverImage() const;
    Point GetLineStep() const { return geometry_.GetLineStep(); }
    Point GetVisibleCenter() const { return geometry_.GetVisibleCenter(); }

    // Hand mode (dragging scrolls) and outline mode (the tool outline over the picture, presses
    // and releases reported) exclude each other.
    void SetHandMode(bool on);
    bool IsHandMode() const { return handMode_; }
    HandState GetHandState() const { return hand_.CurrentState(); }
    void EnableOutline(bool on);
    bool IsOutlineEnabled() const { return outlineMode_; }
    bool IsOutlineShown() const { return outline_.IsShown(); }
    // The view holds the mouse from a press (a drag, or a press in outline mode) to the release.
    bool HasCapture() const { return captured_; }
    // The outline's diameter in image pixels: odd, within the range, unchanged while locked.
    void SetOutlineSize(int size) { outline_.SetSize(size); }
    void SetOutlineSizeRange(int minimum, int maximum) { outline_.SetRange(minimum, maximum); }
    int GetOutlineSize() const { return outline_.Size(); }
    void LockOutlineSize(bool on) { outline_.Lock(on); }
    void GrowOutline() { outline_.Grow(); }
    void ShrinkOutline() { outline_.Shrink(); }
    // Cursor, outline and pointer report after the geometry changed under the pointer.
    void RefreshPointerState();
    // Whether repaints wait for the next screen frame (in outline mode, see Repaint).
    bool HasWaitingRepaints() const { return !pendingRepaint_.isEmpty(); }

    // Who hears what happens in the view; none: nobody.
    void SetListener(ViewListener* listener) { listener_ = listener; }
    // The clock of the activation guard; tests replace it.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // The pointer's texts, made when asked: "RGB:(r, g, b)" of the picture pixel (empty
    // outside the picture), and the information text, the pixel text of the pixel under the
    // pointer after OnPointerInfo had the chance to change it (empty off the picture).
    std::string PixelText(Point pixel) const;
    std::string InfoText() const;

    void OnUpdate(CView* sender, int hint, const Rect* rect) override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

protected:
    // Shows the document's new picture (none: null), as the document's update asks.
    virtual void ShowNewPicture(CxImage* picture);
    // Paints `invalid` (client coordinates) of the viewport. Client coordinates are the
    // viewport's device pixels (see device_pixels.h).
    virtual void OnDraw(QPainter& painter, const QRegion& invalid);
    // Called after the picture is drawn into `drawn` (client coordinates).
    virtual void DrawOverlay(QPainter& painter, const QRect& drawn, double zoom) {
        (void)painter, (void)drawn, (void)zoom;
    }
    // May change the information text shown for the pointer's real image point.
    virtual void OnPointerInfo(ViewRealPoint point, std::string& text) const {
        (void)point, (void)text;
    }
    // Reports the zoom to the listener.
    void OnZoomChanged(double zoom);
    // Repaints the whole viewport, at once.
    void RepaintAll();
    // Repaints the client rectangle that shows the image rectangle (top-down, right and bottom
    // exclusive; see Repaint).
    void RepaintImageRect(const Rect& image);
    // Repaints a client rectangle of the viewport; in outline mode, with the others of the
    // same screen frame.
    void Repaint(const QRect& client);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Geometry and scroll bars (cx_view.cpp).
    double DeviceRatio() const;
    // In device pixels, as the client area.
    int ScrollBarThickness() const;
    void SyncClientSize();
    void ApplyScrollBars();
    void HideScrollBars();
    void SetBarPositions();
    void ScrollClientArea(Point oldScroll);
    void GeometryChanged();
    // The repaints gathered in outline mode go out.
    void SendRepaints();

    // Painting (cx_view_paint.cpp).
    void DrawPicture(QPainter& painter, const PaintPlan& plan);
    // The converted copy and the pyramid take the picture's changes since the last paint.
    void TakeChanges();
    // The picture, or the stand-in while one is shown.
    const CxImage& Shown() const;
    // What is drawn of Shown() under its rectangle `area`: itself, or its copy in the screen's
    // colours.
    const CxImage& InScreenColours(Rect area);
    // The pyramid of Shown() in the screen's colours, made when first needed.
    const PicturePyramid& Pyramid();
    // A canvas of the size, over words kept from paint to paint.
    QImage Canvas(int width, int height);

    // Pointer, cursor and outline (cx_view_input.cpp).
    class PointerSnapshot;
    QPoint PointerClientPosition() const;
    void ApplyCursor();
    void TrackCursor();
    void TrackOutline();
    QPoint SnappedPointer() const;
    // The listener hears where the pointer is, `client` being its position in the viewport.
    void ReportPointer(QPoint client);
    void ReportNoPointer();
    // The pointer at `client` with the buttons and modifiers of the event at hand.
    ViewPointer PointerAt(QPoint client) const;
    // Keeps the buttons and modifiers an event carries.
    void KeepEventState(const QInputEvent& event);
    void KeepEventState(const QMouseEvent& event);
    void PointerLeft();
    bool WithinActivationGuard() const;

    CxImage* image_ = nullptr;
    const CxImage* standIn_ = nullptr;
    PicturePyramid pyramid_;
    PicturePyramid standInPyramid_;
    std::unique_ptr<DisplayColours> colours_;
    // The picture and the stand-in in the screen's colours, with colours_ only.
    ScreenCopy screenCopy_;
    ScreenCopy standInScreenCopy_;
    // Where the picture changed since the last paint: a drag changes it at every pointer move,
    // the screen shows it once a frame.
    QRegion changed_;
    std::vector<std::uint32_t> canvas_;
    bool pixelGrid_ = true;
    ViewGeometry geometry_;
    QColor background_;
    bool scrollBarsOption_ = false;
    bool horizontalBarShown_ = false;
    bool verticalBarShown_ = false;
    // Set while the view moves its own bars, whose signals must not scroll again.
    bool applyingBars_ = false;
    bool focusTaken_ = false;
    bool keepFitted_ = false;

    // Repaints gathered in outline mode, until the next screen frame.
    QRegion pendingRepaint_;
    QTimer frameTimer_;
    QElapsedTimer sinceLastPaint_;

    const HandCursorSizes& cursors_;
    enum class ViewCursor { Arrow, None, OpenHand, GrabHand };
    ViewCursor appliedCursor_ = ViewCursor::Arrow;
    qreal appliedScale_ = 1;
    bool handMode_ = false;
    HandDrag hand_;
    bool captured_ = false;
    bool outlineMode_ = false;
    OutlineCursor outline_;
    // The pointer's screen position while a mouse event is handled (see PointerSnapshot).
    std::optional<QPoint> eventPointer_;
    // The buttons and modifiers of the last input event, for reports that no event carries
    // (the picture moving under the pointer, the pointer leaving).
    Qt::MouseButtons buttons_ = Qt::NoButton;
    Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;

    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::optional<std::chrono::steady_clock::time_point> activationTime_;
    ViewListener* listener_ = nullptr;
};
