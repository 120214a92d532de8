#include "gui/tools/tool_stamp_dlg.h"

#include "gui/view/cx_view.h"

#include <QCheckBox>
#include <QVBoxLayout>

CToolStampDlg::CToolStampDlg(RetouchDocument& document, CxView& view, QWidget* parent)
    : CToolSizePage(view, StampTool::kSmallestSize, StampTool::kLargestSize, parent),
      tool_(document), colourCorrection_(new QCheckBox(QStringLiteral("Color Correction"), this)) {
    colourCorrection_->setChecked(true);
    Layout().addWidget(colourCorrection_);
    AddInstructions(QStringLiteral("-The first click select a patched area.\n\n-The second click "
                                   "choose a pattern for patching.\n\nYou may adjust tool size "
                                   "by mouse wheel."));
}

void CToolStampDlg::OnToolButtonDown(const ViewPointer& pointer) {
    if (!pointer.pixel) {
        return;
    }
    tool_.OnToolButtonDown(*pointer.pixel, View().GetOutlineSize());
    SyncOutlineLock();
}

void CToolStampDlg::OnToolMouseMove(const ViewPointer& pointer) {
    if (!pointer.pixel || !View().HasImage()) {
        return;
    }
    // Read at every preview: ticking the box shows at the next pointer move.
    tool_.OnToolMouseMove(*pointer.pixel, colourCorrection_->isChecked());
}

void CToolStampDlg::OnToolKeyDown(Qt::Key key) {
    tool_.OnToolKeyDown(key == Qt::Key_Escape ? StampTool::Key::Escape : StampTool::Key::Other);
    SyncOutlineLock();
}

void CToolStampDlg::OnToolMouseWheel(int delta) {
    if (tool_.IsOutlineSizeLocked() || !View().HasImage()) {
        return;
    }
    StepSlider(delta);
}

void CToolStampDlg::Cancel() {
    tool_.Cancel();
    SyncOutlineLock();
}

// The view ignores the size while a stamp is pending; the page's size follows the slider all
// the same and reaches the view at the next show.
void CToolStampDlg::OnSliderMoved(int position) {
    View().SetOutlineSize(2 * position + 1);
    SetToolSize(2 * position + 1);
}

void CToolStampDlg::SyncOutlineLock() {
    View().LockOutlineSize(tool_.IsOutlineSizeLocked());
}
