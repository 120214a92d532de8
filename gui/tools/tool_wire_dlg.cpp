#include "gui/tools/tool_wire_dlg.h"

#include "gui/view/cx_view.h"

#include <QGuiApplication>

CToolWireDlg::CToolWireDlg(RetouchDocument& document, CxView& view, QWidget* parent)
    : CToolSizePage(view, WireTool::kSmallestSize, WireTool::kLargestSize, parent),
      tool_(document) {
    AddInstructions(QStringLiteral(
        "Click on wire object for removal.\n\nYou may adjust tool size by mouse wheel."));
}

void CToolWireDlg::OnToolButtonDown(int x, int y) {
    if (y < 0) {
        return;
    }
    tool_.OnToolButtonDown(x, y, View().GetOutlineSize());
}

void CToolWireDlg::OnToolMouseMove(int x, int y) {
    const bool leftButtonDown = QGuiApplication::mouseButtons() & Qt::LeftButton;
    tool_.OnToolMouseMove(x, y, View().GetOutlineSize(), leftButtonDown);
}

void CToolWireDlg::OnToolButtonUp() {
    tool_.OnToolButtonUp();
}

void CToolWireDlg::OnToolMouseWheel(int delta) {
    if (View().HasImage()) {
        StepSlider(delta);
    }
}

void CToolWireDlg::OnSliderMoved(int position) {
    if (!View().HasImage()) {
        return;
    }
    View().SetOutlineSize(2 * position + 1);
    SetToolSize(2 * position + 1);
}
