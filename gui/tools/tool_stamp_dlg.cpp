#include "gui/tools/tool_stamp_dlg.h"

#include "gui/view/cx_view.h"

#include <QCheckBox>
#include <QVBoxLayout>

CToolStampDlg::CToolStampDlg(RetouchDocument& document, CxView& view, QWidget* parent)
    : CToolSizePage(view, StampTool::kSmallestSize, StampTool::kLargestSize, parent),
      tool_(document), colorCorrection_(new QCheckBox(QStringLiteral("Color Correction"), this)) {
    colorCorrection_->setChecked(true);
    Layout().addWidget(colorCorrection_);
    AddInstructions(QStringLiteral("-The first click select a patched area.\n\n-The second click "
                                   "choose a pattern for patching.\n\nYou may adjust tool size "
                                   "by mouse wheel."));
}

void CToolStampDlg::OnToolButtonDown(int x, int y) {
    if (y < 0) {
        return;
    }
    tool_.OnToolButtonDown({x, y}, View().GetOutlineSize());
    SyncOutlineLock();
}

void CToolStampDlg::OnToolMouseMove(int x, int y) {
    if (y < 0 || !View().HasImage()) {
        return;
    }
    // Read at every preview: ticking the box shows at the next pointer move.
    tool_.OnToolMouseMove({x, y}, colorCorrection_->isChecked());
}

void CToolStampDlg::OnToolKeyDown(int key) {
    tool_.OnToolKeyDown(key == 27 ? StampTool::Key::Escape : StampTool::Key::Other);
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
