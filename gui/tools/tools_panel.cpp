#include "gui/tools/tools_panel.h"

#include "app/options.h"
#include "gui/framework/command_ids.h"
#include "gui/tools/tool_hand_dlg.h"
#include "gui/tools/tool_stamp_dlg.h"
#include "gui/tools/tool_wire_dlg.h"
#include "gui/view/mendora_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The panel is 150 dialog units wide, whichever page it shows: a dialog unit is a quarter of
// the font's average character width.
constexpr int kWidthInDialogUnits = 150;

} // namespace

QString ToolCaption(int type) {
    switch (type) {
    case CToolsPanelDlg::kHand:
        return QStringLiteral("Hand Tool");
    case CToolsPanelDlg::kWire:
        return QStringLiteral("Wire Tool");
    case CToolsPanelDlg::kStamp:
        return QStringLiteral("Stamp Tool");
    default:
        return {};
    }
}

CToolsPanel::CToolsPanel(QWidget* parent) : QDockWidget(QStringLiteral("Tools Panel"), parent) {
    setObjectName(QStringLiteral("ToolsPanel"));
    setAllowedAreas(Qt::LeftDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setFocusPolicy(Qt::StrongFocus);
}

CToolsPanelDlg::CToolsPanelDlg(RetouchDocument& document, CMendoraView& view, COptions& options,
                               ToolActions actions, QWidget* parent)
    : QWidget(parent), view_(view), options_(options), actions_(actions),
      pageFrame_(new QGroupBox(this)), handPage_(new CToolHandDlg(pageFrame_)),
      wirePage_(new CToolWireDlg(document, view, options, pageFrame_)),
      stampPage_(new CToolStampDlg(document, view, pageFrame_)), popupMenu_(new QMenu(this)) {
    setFixedWidth(fontMetrics().averageCharWidth() * kWidthInDialogUnits / 4);
    auto* layout = new QVBoxLayout(this);

    auto* caption = new QLabel(QStringLiteral("Tools"), this);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    for (QAction* action : {actions_.hand, actions_.wire, actions_.stamp}) {
        action->setCheckable(true);
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setIconSize(QSize(26, 24));
        button->setAutoRaise(true);
        buttons->addWidget(button);
        popupMenu_->addAction(action);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The pages share the frame; exactly one shows once a tool has been chosen.
    auto* pages = new QVBoxLayout(pageFrame_);
    for (QWidget* page : {static_cast<QWidget*>(handPage_), static_cast<QWidget*>(wirePage_),
                          static_cast<QWidget*>(stampPage_)}) {
        page->hide();
        pages->addWidget(page);
    }
    layout->addWidget(pageFrame_, 1);
    UpdateToolCaption();
}

QToolButton* CToolsPanelDlg::ToolButton(int id) const {
    QAction* action = id == ID_HAND_TOOL    ? actions_.hand
                      : id == ID_WIRE_TOOL  ? actions_.wire
                      : id == ID_STAMP_TOOL ? actions_.stamp
                                            : nullptr;
    if (action == nullptr) {
        return nullptr;
    }
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button->defaultAction() == action) {
            return button;
        }
    }
    return nullptr;
}

void CToolsPanelDlg::SelectTool(int type) {
    if (type == options_.ToolType) {
        return;
    }
    // A pending stamp left behind would keep its preview without an undo record and the
    // view's outline size locked; a Wire stroke left open would change the picture without
    // counting as a change.
    EndToolWork();
    ShowPage(options_.ToolType, false);
    options_.ToolType = type;
    if (QWidget* page = ShowPage(type, true)) {
        page->setFocus();
    }
    UpdateToolCaption();
}

QWidget* CToolsPanelDlg::ShowPage(int type, bool show) {
    switch (type) {
    case kHand:
        handPage_->setVisible(show);
        return handPage_;
    case kWire:
        wirePage_->ShowPage(show);
        return wirePage_;
    case kStamp:
        stampPage_->ShowPage(show);
        return stampPage_;
    default:
        return nullptr;
    }
}

void CToolsPanelDlg::UpdateToolCaption() {
    pageFrame_->setTitle(ToolCaption(options_.ToolType));
}

void CToolsPanelDlg::OnHandTool() {
    if (options_.ToolType == kHand) {
        return;
    }
    SelectTool(kHand);
    view_.SetHandMode(true);
    view_.setFocus();
}

void CToolsPanelDlg::OnWireTool() {
    OnOutlineTool(kWire);
}

void CToolsPanelDlg::OnStampTool() {
    OnOutlineTool(kStamp);
}

void CToolsPanelDlg::OnOutlineTool(int type) {
    if (options_.ToolType == type) {
        return;
    }
    SelectTool(type);
    view_.EnableOutline(true);
    view_.setFocus();
}

void CToolsPanelDlg::UpdateToolCommands() {
    const bool picture = view_.HasImage();
    const std::pair<QAction*, int> commands[] = {
        {actions_.hand, kHand}, {actions_.wire, kWire}, {actions_.stamp, kStamp}};
    for (const auto& [action, type] : commands) {
        action->setEnabled(picture);
        action->setChecked(options_.ToolType == type);
    }
    for (QWidget* page : {static_cast<QWidget*>(handPage_), static_cast<QWidget*>(wirePage_),
                          static_cast<QWidget*>(stampPage_)}) {
        page->setEnabled(picture);
    }
}

void CToolsPanelDlg::EndToolWork() {
    wirePage_->OnToolButtonUp();
    stampPage_->Cancel();
}

void CToolsPanelDlg::OnToolMouseMove(int x, int y) {
    if (options_.ToolType == kWire) {
        wirePage_->OnToolMouseMove(x, y);
    } else if (options_.ToolType == kStamp) {
        stampPage_->OnToolMouseMove(x, y);
    }
}

void CToolsPanelDlg::OnToolButtonDown(int x, int y) {
    if (options_.ToolType == kWire) {
        wirePage_->OnToolButtonDown(x, y);
    } else if (options_.ToolType == kStamp) {
        stampPage_->OnToolButtonDown(x, y);
    }
}

void CToolsPanelDlg::OnToolButtonUp(int x, int y) {
    (void)x, (void)y;
    if (options_.ToolType == kWire) {
        wirePage_->OnToolButtonUp();
    }
}

void CToolsPanelDlg::OnToolKeyDown(int key) {
    if (options_.ToolType == kStamp) {
        stampPage_->OnToolKeyDown(key);
    }
}

void CToolsPanelDlg::OnToolMouseWheel(int delta) {
    if (options_.ToolType == kWire) {
        wirePage_->OnToolMouseWheel(delta);
    } else if (options_.ToolType == kStamp) {
        stampPage_->OnToolMouseWheel(delta);
    }
}

void CToolsPanelDlg::contextMenuEvent(QContextMenuEvent* event) {
    popupMenu_->popup(event->globalPos());
}
