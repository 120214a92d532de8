#include "gui/tools/tool_wire_dlg.h"

#include "app/options.h"
#include "gui/view/mendora_view.h"

#include <QCheckBox>
#include <QPointF>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Translucent magenta: a colour no sky or wire has, and the picture shows through.
constexpr QRgb kDetectionTint = qRgba(160, 0, 160, 160); // premultiplied

} // namespace

CToolWireDlg::CToolWireDlg(RetouchDocument& document, CMendoraView& view, COptions& options,
                           QWidget* parent)
    : CToolSizePage(view, WireTool::kSmallestSize, WireTool::kLargestSize, parent), view_(view),
      options_(options), tool_(document), refined_(new QCheckBox(QStringLiteral("Refined"), this)),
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
    if (pointer.pixel) {
        tool_.OnToolMouseMove(*pointer.pixel, View().GetOutlineSize(), leftButtonDown);
    }
    pointer_ = leftButtonDown ? std::nullopt : pointer.pixel;
    UpdateDetection();
    // The modifiers of a move say whether Ctrl is held even when its key went to another
    // window.
    ctrlHeld_ = pointer.modifiers & Qt::ControlModifier;
    UpdateCourse();
}

void CToolWireDlg::OnToolButtonUp() {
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
