#include "gui/tools/tool_wire_dlg.h"

#include "app/options.h"
#include "gui/view/mendora_view.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <utility>

namespace {

// Translucent magenta: a colour no sky or wire has, and the picture shows through.
constexpr QRgb kDetectionTint = qRgba(160, 0, 160, 160); // premultiplied

} // namespace

CToolWireDlg::CToolWireDlg(RetouchDocument& document, CMendoraView& view, COptions& options,
                           QWidget* parent)
    : CToolSizePage(view, WireTool::kSmallestSize, WireTool::kLargestSize, parent), view_(view),
      options_(options), tool_(document), refined_(new QCheckBox(QStringLiteral("Refined"), this)),
      showDetection_(new QCheckBox(QStringLiteral("Show detection"), this)) {
    refined_->setChecked(options_.IsWireRefined);
    tool_.SetRefined(options_.IsWireRefined);
    showDetection_->setChecked(options_.IsShowWireDetection);
    connect(refined_, &QCheckBox::toggled, this, [this](bool on) {
        options_.IsWireRefined = on;
        tool_.SetRefined(on);
        UpdateDetection();
    });
    connect(showDetection_, &QCheckBox::toggled, this, [this](bool on) {
        options_.IsShowWireDetection = on;
        UpdateDetection();
    });
    Layout().addWidget(refined_);
    Layout().addWidget(showDetection_);
    AddInstructions(QStringLiteral("Click on wire object for removal.\n\nShift+click removes it "
                                   "along a straight line from the last point.\n\nYou may "
                                   "adjust tool size by mouse wheel."));
}

void CToolWireDlg::OnToolButtonDown(int x, int y) {
    pointer_ = {0, -1};
    UpdateDetection();
    if (y < 0) {
        return;
    }
    // The press's own event has set the modifiers, as it has the buttons for a drag.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        tool_.OnToolSegment({x, y}, View().GetOutlineSize());
    } else {
        tool_.OnToolButtonDown({x, y}, View().GetOutlineSize());
    }
}

void CToolWireDlg::OnToolMouseMove(int x, int y) {
    const bool leftButtonDown = QGuiApplication::mouseButtons() & Qt::LeftButton;
    tool_.OnToolMouseMove({x, y}, View().GetOutlineSize(), leftButtonDown);
    pointer_ = leftButtonDown ? QPoint(0, -1) : QPoint(x, y);
    UpdateDetection();
}

void CToolWireDlg::OnToolButtonUp() {
    tool_.OnToolButtonUp();
    pointer_ = {0, -1};
    UpdateDetection();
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
    if (!showDetection_->isChecked() || pointer_.y() < 0 || !View().HasImage()) {
        view_.HidePictureOverlay();
        return;
    }
    // Only the disc can change: the tint covers its square. The page's size is the one a press
    // will have: on a wheel turn the view's outline follows only after the page.
    const int size = ToolSize();
    const QPoint topLeft = pointer_ - QPoint(size / 2, size / 2);
    QImage tint(size, size, QImage::Format_ARGB32_Premultiplied);
    tint.fill(Qt::transparent);
    for (const auto [x, y] : tool_.DetectionAt({pointer_.x(), pointer_.y()}, size)) {
        tint.setPixel(x - topLeft.x(), y - topLeft.y(), kDetectionTint);
    }
    view_.ShowPictureOverlay(std::move(tint), topLeft);
}
