#include "gui/view/mendora_view.h"

#include "app/options.h"

CMendoraView::CMendoraView(const COptions& options, QWidget* parent) : CxView(parent) {
    EnableScrollBars(options.IsSBMode);
    SetHandMode(options.IsArmMode);
    SetAlignment(ViewGeometry::kCentered);
}
