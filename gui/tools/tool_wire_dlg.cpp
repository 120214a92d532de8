#include "gui/tools/tool_wire_dlg.h"

#include "app/options.h"
#include "document/retouch_document.h"
#include "gui/view/mendora_view.h"
#include "retouch/wire_finder.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointF>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Translucent magenta: a colour no sky or wire has, and the picture shows through.
constexpr QRgb kDetectionTint = qRgba(160, 0, 160, 160); // premultiplied

// How near the pointer must come to a found wire's line, in screen pixels, to take it: a
// wire is one or two pixels wide, and a hand a few pixels off it still means it.
constexpr double kWireReach = 4;
// The progress dialog's steps.
constexpr int kProgressSteps = 1000;

} // namespace

CToolWireDlg::CToolWireDlg(RetouchDocument& document, CMendoraView& view, COptions& options,
                           QWidget* parent)
    : CToolSizePage(view, WireTool::kSmallestSize, WireTool::kLargestSize, parent),
      document_(document), view_(view), options_(options), tool_(document),
      refined_(new QCheckBox(QStringLiteral("Refined"), this)),
      showDetection_(new QCheckBox(QStringLiteral("Show detection"), this)) {
    refined_->setChecked(options_.wireRefined);
    tool_.SetRefined(options_.wireRefined);
    showDetection_->setChecked(options_.showWireDetection);
    connect(refined_, &QCheckBox::toggled, this, [this](bool on) {
        options_.wireRefined = on;
        tool_.SetRefined(on);
        UpdateDetection();
    });
    connect(showDetection_, &QCheckBox::toggled, this, [this](bool on) {
        options_.showWireDetection = on;
        UpdateDetection();
    });
    Layout().addWidget(refined_);
    Layout().addWidget(showDetection_);
    AddInstructions(QStringLiteral(
        "Click on wire object for removal.\n\nShift+click removes it along a straight line "
        "from the last point.\n\nCtrl+click removes it along the wire traced from the last "
        "point; hold Ctrl to see the course.\n\nYou may adjust tool size by mouse wheel."));
}

void CToolWireDlg::OnToolButtonDown(const ViewPointer& pointer) {
    pointer_.reset();
    UpdateDetection();
    UpdateCourse();
    if (!pointer.pixel) {
        return;
    }
    const bool plain = !(pointer.modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    if (const auto index = plain ? FoundWireAt(*pointer.pixel) : std::nullopt) {
        pressTookWire_ = true;
        std::vector<FoundWire> wire;
        wire.push_back(found_.Drop(*index));
        RemoveFound(std::move(wire));
        return;
    }
    if (pointer.modifiers & Qt::ControlModifier) {
        tool_.OnToolTrace(*pointer.pixel, View().GetOutlineSize());
    } else if (pointer.modifiers & Qt::ShiftModifier) {
        tool_.OnToolSegment(*pointer.pixel, View().GetOutlineSize());
    } else {
        tool_.OnToolButtonDown(*pointer.pixel, View().GetOutlineSize());
    }
}

void CToolWireDlg::OnToolMouseMove(const ViewPointer& pointer) {
    const bool leftButtonDown = pointer.buttons & Qt::LeftButton;
    if (pointer.pixel && !(leftButtonDown && pressTookWire_)) {
        tool_.OnToolMouseMove(*pointer.pixel, View().GetOutlineSize(), leftButtonDown);
    }
    pointer_ = leftButtonDown ? std::nullopt : pointer.pixel;
    UpdateDetection();
    HighlightFoundAt(pointer_);
    // The modifiers of a move say whether Ctrl is held even when its key went to another
    // window.
    ctrlHeld_ = pointer.modifiers & Qt::ControlModifier;
    UpdateCourse();
}

void CToolWireDlg::OnToolButtonUp() {
    pressTookWire_ = false;
    tool_.OnToolButtonUp();
    pointer_.reset();
    UpdateDetection();
    UpdateCourse();
}

void CToolWireDlg::OnToolKeyDown(Qt::Key key) {
    if (key == Qt::Key_Control) {
        ctrlHeld_ = true;
        courseDismissed_ = false;
    } else if (key == Qt::Key_Escape) {
        courseDismissed_ = true;
        HideFoundWires();
    } else {
        return;
    }
    UpdateCourse();
}

void CToolWireDlg::OnToolKeyUp(Qt::Key key) {
    if (key == Qt::Key_Control) {
        ctrlHeld_ = false;
        courseDismissed_ = false;
        UpdateCourse();
    }
}

void CToolWireDlg::OnToolMouseWheel(int delta) {
    if (View().HasImage()) {
        StepSlider(delta);
        UpdateDetection();
    }
}

void CToolWireDlg::ToggleDetection() {
    showDetection_->toggle();
}

std::optional<std::size_t> CToolWireDlg::OnFindWires() {
    if (!View().HasImage()) {
        return std::nullopt;
    }
    tool_.OnToolButtonUp();
    QProgressDialog progress(QStringLiteral("Finding wires..."), QStringLiteral("Cancel"), 0,
                             kProgressSteps, window());
    progress.setWindowTitle(QStringLiteral("Find Wires"));
    // Modal, so that nothing changes the picture while it is searched; the dialog's own
    // events (Cancel) are handled at each step of the progress.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs_);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    WireFinding finding = FindWires(document_.Picture(), [&progress](double fraction) {
        progress.setValue(static_cast<int>(fraction * kProgressSteps));
        return !progress.wasCanceled();
    });
    progress.close();
    if (finding.outcome == FindOutcome::TooLarge) {
        QMessageBox::warning(window(), QStringLiteral("Find Wires"),
                             QStringLiteral("The picture is too large to search for wires."));
        return std::nullopt;
    }
    if (finding.outcome == FindOutcome::Cancelled) {
        return std::nullopt;
    }
    found_.Take(std::move(finding.wires));
    foundRevision_ = document_.PictureRevision();
    ShowFound();
    return found_.Entries().size();
}

void CToolWireDlg::OnRemoveAllFound() {
    DropStaleFoundWires();
    if (found_.Empty()) {
        return;
    }
    std::vector<FoundWire> wires;
    for (const FoundWires::Entry& entry : found_.Entries()) {
        wires.push_back(entry.wire);
    }
    found_.Clear();
    RemoveFound(std::move(wires));
}

void CToolWireDlg::HideFoundWires() {
    found_.Clear();
    view_.HideFoundWires();
}

void CToolWireDlg::DropStaleFoundWires() {
    if (!found_.Empty() && (!View().HasImage() || document_.PictureRevision() != foundRevision_)) {
        HideFoundWires();
    }
}

std::optional<std::size_t> CToolWireDlg::FoundWireAt(Point pixel) const {
    if (found_.Empty() || !View().HasImage() || document_.PictureRevision() != foundRevision_) {
        return std::nullopt;
    }
    // The pointer may be anywhere in its pixel: half a pixel's diagonal more.
    const double reach = kWireReach / View().GetZoom() + 0.71;
    return found_.WireNear({static_cast<double>(pixel.x), static_cast<double>(pixel.y)}, reach);
}

// The wires removed leave found_ first; the others stay shown on the changed picture, which
// the removal changed only around the wires removed.
void CToolWireDlg::RemoveFound(std::vector<FoundWire> wires) {
    RemoveFoundWires(tool_, wires);
    foundRevision_ = document_.PictureRevision();
    ShowFound();
}

void CToolWireDlg::ShowFound() {
    if (found_.Empty()) {
        view_.HideFoundWires();
        return;
    }
    std::vector<FoundWireMark> marks;
    for (const FoundWires::Entry& entry : found_.Entries()) {
        FoundWireMark mark{entry.number, {}};
        for (const CoursePoint& p : entry.wire.points) {
            mark.points.emplace_back(p.x, p.y);
        }
        marks.push_back(std::move(mark));
    }
    view_.ShowFoundWires(std::move(marks));
    HighlightFoundAt(pointer_);
}

void CToolWireDlg::HighlightFoundAt(std::optional<Point> pixel) {
    const auto index = pixel ? FoundWireAt(*pixel) : std::nullopt;
    view_.HighlightFoundWire(index ? std::optional(found_.Entries()[*index].number) : std::nullopt);
}

void CToolWireDlg::OnSliderMoved(int position) {
    if (!View().HasImage()) {
        return;
    }
    View().SetOutlineSize(2 * position + 1);
    SetToolSize(2 * position + 1);
    UpdateDetection();
}

void CToolWireDlg::UpdateDetection() {
    if (!showDetection_->isChecked() || !pointer_ || !View().HasImage()) {
        view_.HidePictureOverlay();
        return;
    }
    // Only the disc can change: the tint covers its square. The page's size is the one a press
    // will have: on a wheel turn the view's outline follows only after the page.
    const int size = ToolSize();
    const QPoint topLeft(pointer_->x - size / 2, pointer_->y - size / 2);
    QImage tint(size, size, QImage::Format_ARGB32_Premultiplied);
    tint.fill(Qt::transparent);
    for (const auto [x, y] : tool_.DetectionAt(*pointer_, size)) {
        tint.setPixel(x - topLeft.x(), y - topLeft.y(), kDetectionTint);
    }
    view_.ShowPictureOverlay(std::move(tint), topLeft);
}

void CToolWireDlg::UpdateCourse() {
    const bool wanted = ctrlHeld_ && !courseDismissed_ && pointer_ && View().HasImage();
    const std::optional<WireCourse> course =
        wanted ? tool_.CourseTo(*pointer_) : std::optional<WireCourse>();
    if (!course) {
        view_.HideCourse();
        return;
    }
    std::vector<QPointF> points;
    points.reserve(course->points.size());
    for (const CoursePoint& p : course->points) {
        points.emplace_back(p.x, p.y);
    }
    view_.ShowCourse(std::move(points), course->found);
}
