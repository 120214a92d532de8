#pragma once

#include "gui/framework/document_view.h"
#include "gui/view/resource_module.h"
#include "view/view_geometry.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CxImage;
class QPainter;
class QRegion;

// The image view: the document's picture at a zoom factor, with scrolling, the tool outline in
// place of the cursor, hand dragging, and notifications in picture coordinates to the main
// window. The arithmetic lives in ViewGeometry (and its neighbours in view/); this class does
// the window's part: scroll bars, moving pixels, repaints, cursors and input.
//
// The picture's pixel rows are drawn as they are, without a copy; the view only refers to the
// picture, which its CxDoc owns.
class CxView : public QAbstractScrollArea, public CView {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    enum class HandState { Idle, Hover, Dragging };

    // Loads the resource module (a missing one ends the program).
    explicit CxView(QWidget* parent = nullptr);

    // The picture. HasImage: one is attached, it has pixels and the view's document is a CxDoc.
    // Attaching resets the zoom to 1 and the scroll position; the caller repaints.
    CxImage* AttachImage(CxImage* image);
    CxImage* GetImage() const { return image_; }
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
    void SetAlignment(int mode);

    bool ImageFits() const { return geometry_.ImageFits(); }
    // Asks where the pointer is now, not where the last event said.
    bool IsPointerOverImage() const;
    Point GetLineStep() const { return geometry_.GetLineStep(); }
    Point GetVisibleCenter() const { return geometry_.GetVisibleCenter(); }

    // Hand mode (dragging scrolls) and outline mode (the tool outline over the picture, presses
    // and releases reported) exclude each other.
    void SetHandMode(bool on);
    bool IsHandMode() const { return handMode_; }
    HandState GetHandState() const { return handState_; }
    void EnableOutline(bool on);
    bool IsOutlineEnabled() const { return outlineMode_; }
    bool IsOutlineShown() const { return outlineShown_; }
    // The view holds the mouse from a press (a drag, or a press in outline mode) to the release.
    bool HasCapture() const { return captured_; }
    // The outline's diameter in image pixels: odd, within the range, unchanged while locked.
    void SetOutlineSize(int size);
    void SetOutlineSizeRange(int minimum, int maximum);
    int GetOutlineSize() const { return outlineSize_; }
    void LockOutlineSize(bool on) { outlineSizeLocked_ = on; }
    void GrowOutline();
    void ShrinkOutline();
    // Cursor, outline and pointer notifications after the geometry changed under the pointer.
    void RefreshPointerState();

    // The receiver of the view's notifications; none: nothing is sent.
    void SetNotificationTarget(QObject* target) { notificationTarget_ = target; }
    QObject* NotificationTarget() const { return notificationTarget_; }
    // The clock of the activation guard; tests replace it.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    void OnUpdate(CView* sender, int hint, const Rect* rect) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    // The tool outline once, in exclusive-or, when it is shown: twice restores the pixels.
    void DrawOutline(QPainter& painter) const;

protected:
    // Shows the document's new picture (none: null), as the document's update asks.
    virtual void ShowNewPicture(CxImage* picture);
    // Paints `invalid` (client coordinates) of the viewport.
    virtual void OnDraw(QPainter& painter, const QRegion& invalid);
    // Called after the picture is drawn into `drawn` (client coordinates).
    virtual void DrawOverlay(QPainter& painter, const QRect& drawn, double zoom) {
        (void)painter, (void)drawn, (void)zoom;
    }

    // The notifications: coordinates times 100, (0, -1) for no point, texts null for none.
    virtual void NotifyImagePos(std::int32_t x, std::int32_t y);
    virtual void NotifyDisplayPos(std::int32_t x, std::int32_t y);
    virtual void NotifyClientPos(std::int32_t x, std::int32_t y);
    virtual void NotifyInfoText(const char* text, std::int32_t second);
    virtual void NotifyToolDown(std::int32_t x, std::int32_t y);
    virtual void NotifyToolUp(std::int32_t x, std::int32_t y);
    virtual void OnZoomChanged(double zoom);
    virtual void NotifyZoom(std::int32_t low, std::int32_t high);
    virtual void NotifyScroll(std::int32_t x, std::int32_t y);
    virtual void NotifyPixelText(const char* text, std::int32_t second);
    // The pixel colour text of image point (x, y), empty outside the picture.
    virtual void FormatPixelText(int x, int y, std::string& text) const;
    // May change the information text shown for the pointer's real image point.
    virtual void OnPointerInfo(ViewRealPoint point, std::string& text) { (void)point, (void)text; }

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
    int ScrollBarThickness() const;
    void SyncClientSize();
    void ApplyScrollBars();
    void HideScrollBars();
    void SetBarPositions();
    void ScrollClientArea(Point oldScroll);
    void GeometryChanged();

    // Pointer, cursor and outline (cx_view_input.cpp).
    class PointerSnapshot;
    QPoint PointerClientPosition() const;
    void ApplyCursor();
    void TrackCursor();
    void TrackOutline();
    void ShowOutline();
    void HideOutline();
    void InvalidateOutline();
    QPoint SnappedPointer() const;
    QRect OutlineBounds() const;
    void NotifyPointer(QPoint client);
    void NotifyNoPointer();
    void PointerLeft();
    bool WithinActivationGuard() const;
    void Capture();
    void ReleaseCapture();

    CxImage* image_ = nullptr;
    ViewGeometry geometry_;
    QColor background_;
    bool scrollBarsOption_ = false;
    bool horizontalBarShown_ = false;
    bool verticalBarShown_ = false;
    // Set while the view moves its own bars, whose signals must not scroll again.
    bool applyingBars_ = false;
    bool focusTaken_ = false;
    bool keepFitted_ = false;

    const HandCursors& cursors_;
    enum class ViewCursor { Arrow, None, OpenHand, GrabHand };
    ViewCursor appliedCursor_ = ViewCursor::Arrow;
    bool handMode_ = false;
    HandState handState_ = HandState::Idle;
    QPoint dragAnchor_;
    bool captured_ = false;
    bool outlineMode_ = false;
    bool outlineShown_ = false;
    QPoint outlinePoint_; // screen coordinates
    int outlineSize_ = 25;
    int outlineMinimum_ = 3;
    int outlineMaximum_ = 51;
    bool outlineSizeLocked_ = false;
    // The pointer's screen position while a mouse event is handled (see PointerSnapshot).
    std::optional<QPoint> eventPointer_;

    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::optional<std::chrono::steady_clock::time_point> activationTime_;
    QObject* notificationTarget_ = nullptr;
    // The pixel and information text; valid while its notification is handled.
    std::string pointerText_;
};
