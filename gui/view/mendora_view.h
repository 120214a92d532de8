#pragma once

#include "gui/view/cx_view.h"
#include "gui/view/found_wires_overlay.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

class COptions;
class ToolInput;

// Mendora's image view: the viewer's view as the program sets it up, with its scroll bars,
// hand mode and pixel grid from the preferences and a smaller picture centred both ways. Its keys,
// down and up, and wheel turns reach the tools first, the keys H, W and S choose the Hand, Wire and
// Stamp tools, D switches the Wire tool's detection preview, F finds the wires and Shift+F
// removes those found, and backslash held compares with the picture before its steps.
class CMendoraView : public CxView {
public:
    explicit CMendoraView(const COptions& options, QWidget* parent = nullptr);

    // Where keys and wheel turns go before the view handles them; none: nowhere.
    void SetToolInput(ToolInput* input) { toolInput_ = input; }
    // How the view gives a tool command (by its id).
    void SetToolCommand(std::function<void(int)> command) { toolCommand_ = std::move(command); }
    // Who hears that the backslash key, which shows the picture as it was before the steps,
    // went down (true) or up (false) over a picture; losing the focus counts as up.
    void SetCompareHandler(std::function<void(bool)> handler) {
        compareHandler_ = std::move(handler);
    }

    // Then gives the command of the options' tool; with none chosen yet, the Wire tool's.
    void OnInitialUpdate() override;

    // A translucent image blended over the picture as it is shown, never written into it: its
    // pixel (i, j) lies over picture pixel topLeft + (i, j), top-down. Repaints only where the
    // old and the new image lie.
    void ShowPictureOverlay(QImage overlay, QPoint topLeft);
    void HidePictureOverlay();
    bool IsPictureOverlayShown() const { return !overlay_.isNull(); }

    // A wire's course, a line one screen pixel wide through picture points (top-down, a pixel's
    // centre at integers) drawn over the picture as it is shown, never into it; in one colour
    // when the wire was found, in another when it is the straight line put in its place.
    // Repaints only where the old and the new course lie. A new picture takes it away.
    void ShowCourse(std::vector<QPointF> points, bool found);
    void HideCourse();
    bool IsCourseShown() const { return !course_.empty(); }
    const std::vector<QPointF>& CoursePoints() const { return course_; }
    bool IsCourseFound() const { return courseFound_; }
    static QColor CourseColour(bool found);

    // The wires a search found, drawn over the picture as it is shown, never into it (see
    // DrawFoundWires); the one numbered `highlighted` stands out. A new picture takes them
    // away.
    void ShowFoundWires(std::vector<FoundWireMark> marks);
    void HighlightFoundWire(std::optional<int> number);
    void HideFoundWires();
    bool AreFoundWiresShown() const { return !foundWires_.empty(); }
    const std::vector<FoundWireMark>& FoundWireMarks() const { return foundWires_; }
    std::optional<int> HighlightedFoundWire() const { return highlightedWire_; }

protected:
    // Fits the picture to the window when the options say so.
    void ShowNewPicture(CxImage* picture) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void DrawOverlay(QPainter& painter, const QRect& drawn, double zoom) override;

private:
    void GiveToolCommand(int id);
    void Compare(bool held);
    void InvalidatePictureOverlay();
    void DrawPictureOverlay(QPainter& painter, const QRect& drawn, double zoom) const;
    void InvalidateCourse();
    void DrawCourse(QPainter& painter, const QRect& drawn, double zoom) const;

    const COptions& options_;
    ToolInput* toolInput_ = nullptr;
    std::function<void(int)> toolCommand_;
    std::function<void(bool)> compareHandler_;
    bool compareHeld_ = false;
    QImage overlay_;
    QPoint overlayTopLeft_;
    std::vector<QPointF> course_;
    bool courseFound_ = false;
    std::vector<FoundWireMark> foundWires_;
    std::optional<int> highlightedWire_;
};
