/*
 * Keeps the picture's geometry, the scroll bars and the pixels on screen in step as the picture,
 * zoom, scroll position or window size changes. geometry_ holds the position that counts, in
 * device pixels, and the bars are set from it. A change of zoom settles the bars first, then the
 * margins, then the position, since each depends on the one before. While the code itself alters
 * the bars, applyingBars_ is set, so that the resize and scroll events this causes are not taken
 * for the user's. In outline mode the repaints gather in pendingRepaint_ until the frame timer or
 * a later call sends them.
 */
#include "gui/view/cx_view.h"

#include "core/image.h"
#include "gui/framework/cx_doc.h"
#include "gui/framework/program_files.h"
#include "gui/view/device_pixels.h"
#include "gui/view/screen_profile.h"
#include "view/paint_plan.h"
#include "view/pixel_grid.h"
#include "view/scroll_bar_layout.h"
#include "view/zoom_steps.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// The outline asks for its repaints through Repaint, so its moves are held to the frame rate
// together with the picture's changes.
CxView::CxView(QWidget* parent)
    : QAbstractScrollArea(parent),
      cursors_(ResourceModuleCursors(ProgramFilesFolder(QCoreApplication::applicationDirPath(),
                                                        ResourceModuleFileName(kCodePageWestern)))),
      outline_(geometry_, [this](const QRect& client) { Repaint(client); }) {
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { SendRepaints(); });
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every paint covers every pixel it is asked for; being opaque also lets scrolling blit
    // instead of repainting the whole viewport.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Without tracking Qt would report pointer moves only while a button is held.
    viewport()->setMouseTracking(true);
    background_ = palette().color(QPalette::Dark);
    geometry_.SetAlignment(Alignment::TopLeft);
    SyncClientSize();
}

CxImage* CxView::AttachImage(CxImage* image) {
    CxImage* previous = image_;
    image_ = image;
    standIn_ = nullptr;
    pyramid_.Clear();
    standInPyramid_.Clear();
    changed_ = QRegion();
    const PictureMetadata* metadata = image != nullptr ? image->Metadata() : nullptr;
    colours_ = metadata != nullptr ? DisplayColours::Make(metadata->icc, ScreenProfile()) : nullptr;
    // Has to follow the making of colours_, whose pointer it takes. Without a colour conversion
    // the copy gets no picture.
    screenCopy_.Reset(colours_ != nullptr ? image : nullptr, colours_.get());
    standInScreenCopy_.Reset(nullptr, nullptr);
    keepFitted_ = false;
    const bool valid =
        image != nullptr && image->HasPixels() && dynamic_cast<CxDoc*>(GetDocument()) != nullptr;
    if (!valid) {
        geometry_.DetachImage();
        HideScrollBars();
        RepaintAll();
        // A picture that cannot be shown still resets the zoom to 1 and reports it; with no
        // picture at all the zoom stays as it was.
        if (image != nullptr) {
            geometry_.SetZoomFactor(1.0);
            OnZoomChanged(1.0);
        }
        return previous;
    }
    geometry_.AttachImage(static_cast<unsigned>(image->Width()),
                          static_cast<unsigned>(image->Height()));
    // The bars come before the margins because they take space from the client area that the
    // margins are worked out from.
    UpdateScrollBars();
    GeometryChanged();
    SetBarPositions();
    // Only the first picture shown takes the focus; later ones leave it where it is.
    if (!focusTaken_) {
        focusTaken_ = true;
        setFocus();
    }
    OnZoomChanged(1.0);
    return previous;
}

void CxView::ShowStandIn(const CxImage* image) {
    standIn_ = image;
    standInPyramid_.Clear();
    standInScreenCopy_.Reset(colours_ != nullptr ? image : nullptr, colours_.get());
    RepaintAll();
}

void CxView::ShowPixelGrid(bool on) {
    if (on == pixelGrid_) {
        return;
    }
    pixelGrid_ = on;
    // Below this zoom the switch changes nothing on screen, so it is only remembered.
    if (HasImage() && geometry_.Zoom() >= kPixelGridZoom) {
        RepaintAll();
    }
}

void CxView::SetZoom(double zoom) {
    if (!HasImage() || zoom == geometry_.Zoom()) {
        return;
    }
    const ViewRealPoint centre = geometry_.ZoomCenter();
    SetZoomAt(zoom, centre.x, centre.y);
}

// The point is in picture coordinates and ends up at the centre of the view as far as scrolling
// allows. SetZoom passes the current centre, which keeps the same part of the picture in sight.
void CxView::SetZoomAt(double zoom, double x, double y) {
    if (!HasImage()) {
        return;
    }
    if (zoom == geometry_.Zoom() && geometry_.ZoomCenter() == ViewRealPoint{x, y}) {
        return;
    }
    keepFitted_ = false;
    geometry_.SetZoomFactor(zoom);
    UpdateScrollBars();
    GeometryChanged();
    // CenterOn cannot be relied on for this: it returns early when the scroll position stays the
    // same, although the new zoom has changed the whole view.
    RepaintAll();
    // Converted only now, because the display position depends on the new zoom and margins.
    const Point centre = geometry_.ImageRealToDisplay({x, y});
    CenterOn(centre.x, centre.y);
    RefreshPointerState();
    OnZoomChanged(zoom);
}

void CxView::ZoomIn() {
    if (HasImage()) {
        if (const std::optional<double> zoom = ZoomInStep(geometry_.Zoom())) {
            SetZoom(*zoom);
        }
    }
}

void CxView::ZoomOut() {
    if (HasImage()) {
        if (const std::optional<double> zoom = ZoomOutStep(geometry_.Zoom())) {
            SetZoom(*zoom);
        }
    }
}

void CxView::FitImage() {
    if (!HasImage()) {
        return;
    }
    // Measured as if no bars were shown, so the fit does not depend on the bars the old zoom
    // needed.
    const Point full =
        FullClientArea(geometry_, ScrollBarThickness(), horizontalBarShown_, verticalBarShown_);
    SetZoom(FitZoom(full.x, full.y, geometry_.ImageWidth(), geometry_.ImageHeight()));
}

void CxView::FitImageUntilZoomed() {
    FitImage();
    // Set after the fit, because SetZoomAt clears it on the way. A later zoom by the user clears
    // it again and ends the refitting.
    keepFitted_ = HasImage();
}

void CxView::ScrollTo(int x, int y) {
    // Read before the move, as ScrollClientArea works out the distance from it.
    const Point old = geometry_.Scroll();
    if (!geometry_.ScrollTo(x, y)) {
        return;
    }
    SetBarPositions();
    ScrollClientArea(old);
}

void CxView::CenterOn(int displayX, int displayY) {
    const Point old = geometry_.Scroll();
    if (!geometry_.CenterOn(displayX, displayY)) {
        return;
    }
    SetBarPositions();
    ScrollClientArea(old);
}

void CxView::UpdateScrollBars() {
    if (!scrollBarsOption_ || !HasImage()) {
        return;
    }
    SyncClientSize();
    ApplyScrollBars();
}

void CxView::EnableScrollBars(bool on) {
    if (on == scrollBarsOption_) {
        return;
    }
    scrollBarsOption_ = on;
    if (on) {
        UpdateScrollBars();
    } else {
        HideScrollBars();
    }
}

void CxView::SetAlignment(Alignment alignment) {
    if (alignment == geometry_.CurrentAlignment()) {
        return;
    }
    geometry_.SetAlignment(alignment);
    // Alignment shows only where the client area exceeds the picture: 800 pixels in a width of
    // 1000 leave 200 to place, while a picture that fills both directions looks the same either
    // way.
    if (HasImage() && (geometry_.ClientWidth() > geometry_.DisplayWidth() ||
                       geometry_.ClientHeight() > geometry_.DisplayHeight())) {
        GeometryChanged();
        RepaintAll();
        RefreshPointerState();
    }
}

// The hints are bits and may come together, so each is tested on its own, a new picture first.
void CxView::OnUpdate(CView* sender, int hint, const Rect* rect) {
    (void)sender;
    if (hint & kHintNewPicture) {
        auto* document = dynamic_cast<CxDoc*>(GetDocument());
        ShowNewPicture(document != nullptr && document->Picture().HasPixels() ? &document->Picture()
                                                                              : nullptr);
    }
    if (hint & kHintRepaintAll) {
        RepaintAll();
    }
    if ((hint & kHintRepaintRect) && rect != nullptr) {
        // The region is kept in picture pixels, and only while a screen copy or pyramid exists
        // that the change has made out of date.
        if (screenCopy_.IsSet() || pyramid_.IsBuilt()) {
            changed_ += QRect(rect->left, rect->top, rect->Width(), rect->Height());
        }
        RepaintImageRect(*rect);
    }
}

void CxView::ShowNewPicture(CxImage* picture) {
    // AttachImage asks for a repaint only when it has nothing to show, so the caller does it for a
    // valid picture.
    AttachImage(picture);
    RepaintAll();
}

void CxView::RepaintAll() {
    // The full update covers whatever was waiting, so the timer has nothing left to send.
    frameTimer_.stop();
    pendingRepaint_ = QRegion();
    viewport()->update();
}

void CxView::RepaintImageRect(const Rect& image) {
    if (HasImage()) {
        const Rect r = ImageRectToClientRepaint(geometry_, image);
        Repaint(QRect(r.left, r.top, r.Width(), r.Height()));
    }
}

// A tool changes the picture and moves the outline at every pointer move, far more often than
// the screen shows a frame: in outline mode the repaints gather and go out at most once a
// frame. The first after a pause goes at once.
void CxView::Repaint(const QRect& client) {
    if (!outlineMode_) {
        viewport()->update(ToLogicalRect(client, DeviceRatio()));
        return;
    }
    pendingRepaint_ += client;
    // The running timer will send this part too. Restarting it would put the repaint off again
    // with each pointer move.
    if (frameTimer_.isActive()) {
        return;
    }
    const QScreen* shown = screen();
    const auto frame =
        static_cast<qint64>(1000.0 / (shown != nullptr ? shown->refreshRate() : 60.0));
    // At 60 Hz a frame is 16 ms: 5 ms after the last paint the timer waits another 11, after 20 ms
    // the repaint goes at once. With no paint yet, a whole frame counts as passed.
    const qint64 since = sinceLastPaint_.isValid() ? sinceLastPaint_.elapsed() : frame;
    if (since >= frame) {
        SendRepaints();
    } else {
        frameTimer_.start(static_cast<int>(frame - since));
    }
}

void CxView::SendRepaints() {
    frameTimer_.stop();
    if (!pendingRepaint_.isEmpty()) {
        viewport()->update(ToLogicalRegion(pendingRepaint_, DeviceRatio()));
        pendingRepaint_ = QRegion();
    }
}

void CxView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    // The zoom is reported only when the activation comes from another view, while the time below
    // is noted at each activation.
    if (activate && activated != deactivated) {
        OnZoomChanged(geometry_.Zoom());
    }
    if (activate) {
        activationTime_ = clock_();
    }
}

void CxView::resizeEvent(QResizeEvent* event) {
    (void)event;
    SyncClientSize();
    // Showing or hiding a bar resizes the viewport and leads here from within ApplyScrollBars. The
    // client size is brought up to date, but laying out the bars again would recurse.
    if (applyingBars_) {
        return;
    }
    UpdateScrollBars();
    // A larger client area can leave the old position beyond the picture's end.
    if (geometry_.ClampScroll()) {
        SetBarPositions();
    }
    GeometryChanged();
    if (keepFitted_) {
        // A plain FitImage would clear keepFitted_ through SetZoomAt, and the next resize would no
        // longer refit.
        FitImageUntilZoomed();
    }
}

// A bar moved by the user: the picture follows.
void CxView::scrollContentsBy(int dx, int dy) {
    (void)dx, (void)dy;
    // Qt also calls this when the code sets a bar's range or value, and that must not scroll the
    // picture again.
    if (applyingBars_ || !HasImage()) {
        return;
    }
    const Point old = geometry_.Scroll();
    // A hidden bar's value may be out of date, so that direction keeps the geometry's position.
    const int x = horizontalBarShown_ ? horizontalScrollBar()->value() : old.x;
    const int y = verticalBarShown_ ? verticalScrollBar()->value() : old.y;
    if (!geometry_.ScrollTo(x, y)) {
        return;
    }
    SetBarPositions();
    ScrollClientArea(old);
}

double CxView::DeviceRatio() const {
    return viewport()->devicePixelRatio();
}

int CxView::ScrollBarThickness() const {
    // Qt's size hint is in logical pixels: a height of 17 at a ratio of 1.5 is 25.5, rounded to 26
    // device pixels. The one value serves both bars.
    return static_cast<int>(
        std::lround(horizontalScrollBar()->sizeHint().height() * DeviceRatio()));
}

// The client area is the view's area less the bars now shown, whether or not Qt has laid
// them out yet.
void CxView::SyncClientSize() {
    const QSize full =
        ToDeviceRect(QRect(QPoint(0, 0), contentsRect().size()), DeviceRatio()).size();
    const int thickness = ScrollBarThickness();
    // The vertical bar takes from the width and the horizontal one from the height: with a
    // thickness of 17 and only the vertical bar shown, 1000 x 800 becomes 983 x 800.
    geometry_.SetClientSize(full.width() - (verticalBarShown_ ? thickness : 0),
                            full.height() - (horizontalBarShown_ ? thickness : 0));
}

void CxView::ApplyScrollBars() {
    QScopedValueRollback<bool> guard(applyingBars_, true);
    const ScrollBarLayout layout =
        LayOutScrollBars(geometry_, ScrollBarThickness(), horizontalBarShown_, verticalBarShown_);
    // Both flags are set before SyncClientSize, which subtracts the bars according to them.
    horizontalBarShown_ = layout.horizontal.shown;
    verticalBarShown_ = layout.vertical.shown;
    SyncClientSize();
    const Point step = geometry_.GetLineStep();
    auto apply = [](QScrollBar* bar, const ScrollBarState& state, int lineStep) {
        // With a maximum of 999 and a page of 400 the range ends at 600, where the page covers 600
        // to 999. The range precedes the value because Qt clamps a value to the current range.
        if (state.shown) {
            // Qt's range ends where the page's far edge meets the picture's.
            bar->setRange(0, std::max(0, state.maximum + 1 - state.page));
            bar->setPageStep(state.page);
            bar->setSingleStep(std::max(1, lineStep));
            bar->setValue(state.position);
        }
    };
    apply(horizontalScrollBar(), layout.horizontal, step.x);
    apply(verticalScrollBar(), layout.vertical, step.y);
    setHorizontalScrollBarPolicy(horizontalBarShown_ ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(verticalBarShown_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void CxView::HideScrollBars() {
    QScopedValueRollback<bool> guard(applyingBars_, true);
    horizontalBarShown_ = false;
    verticalBarShown_ = false;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SyncClientSize();
}

void CxView::SetBarPositions() {
    // Without the guard, setValue would come back through scrollContentsBy as if the user had
    // moved the bar.
    QScopedValueRollback<bool> guard(applyingBars_, true);
    if (horizontalBarShown_) {
        horizontalScrollBar()->setValue(geometry_.Scroll().x);
    }
    if (verticalBarShown_) {
        verticalScrollBar()->setValue(geometry_.Scroll().y);
    }
}

// Moves the pixels already on screen; Qt repaints the uncovered strip. The outline does not
// move with the picture, so where its copy landed and where it is are repainted too.
void CxView::ScrollClientArea(Point oldScroll) {
    // The pixels move against the scroll: going from 100 to 130 gives -30, so the picture shifts
    // 30 pixels to the left.
    const int dx = oldScroll.x - geometry_.Scroll().x;
    const int dy = oldScroll.y - geometry_.Scroll().y;
    // Qt moves pixels by whole logical pixels only.
    if (DeviceRatio() != 1.0) {
        RepaintAll();
        return;
    }
    viewport()->scroll(dx, dy);
    // Parts still waiting are in client coordinates and belong to pixels that have just moved, so
    // they move along; otherwise the wrong place would be repainted.
    pendingRepaint_.translate(dx, dy);
    outline_.Scrolled(dx, dy);
}

// The margins follow every change of zoom, client size and alignment at once, so that the
// conversions are right before the next paint too.
void CxView::GeometryChanged() {
    geometry_.UpdateMargins();
}
