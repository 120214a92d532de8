#include "gui/view/mendora_view.h"

#include "app/options.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/tool_input.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {

// The virtual-key code the tools take: 27 for Esc; letters and digits keep Qt's numbers,
// which are the same; 0 for any other key.
int VirtualKey(int key) {
    if (key == Qt::Key_Escape) {
        return 27;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key;
    }
    return 0;
}

} // namespace

CMendoraView::CMendoraView(const COptions& options, QWidget* parent)
    : CxView(parent), options_(options) {
    EnableScrollBars(options.IsSBMode);
    SetHandMode(options.IsArmMode);
    SetAlignment(ViewGeometry::kCentered);
}

void CMendoraView::OnInitialUpdate() {
    CxView::OnInitialUpdate();
    switch (options_.ToolType) {
    case -1:
    case 1:
        GiveToolCommand(ID_WIRE_TOOL);
        break;
    case 0:
        GiveToolCommand(ID_HAND_TOOL);
        break;
    case 2:
        GiveToolCommand(ID_STAMP_TOOL);
        break;
    default:
        break;
    }
}

void CMendoraView::GiveToolCommand(int id) {
    if (toolCommand_) {
        toolCommand_(id);
    }
}

void CMendoraView::keyPressEvent(QKeyEvent* event) {
    // With Alt held the key belongs to the menus.
    if (HasImage() && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_H:
            GiveToolCommand(ID_HAND_TOOL);
            break;
        case Qt::Key_W:
            GiveToolCommand(ID_WIRE_TOOL);
            break;
        case Qt::Key_S:
            GiveToolCommand(ID_STAMP_TOOL);
            break;
        default:
            break;
        }
    }
    if (toolInput_ != nullptr) {
        toolInput_->OnToolKeyDown(VirtualKey(event->key()));
    }
    CxView::keyPressEvent(event);
}

void CMendoraView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (toolInput_ != nullptr && delta != 0) {
        toolInput_->OnToolMouseWheel(delta);
    }
    CxView::wheelEvent(event);
}
