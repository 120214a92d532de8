/*
 * Builds the tools panel and passes commands and view input to the page of the current tool. That
 * tool is kept in the options alone, and the input handlers look it up there on each call, so a
 * change made by SelectTool redirects the view's input at once. A tool command ends the old tool's
 * work, swaps the pages, and only then switches the view's mode and gives it the focus.
 * UpdateToolCommands must be run separately to bring the commands and pages into line with the
 * picture and the tool, since SelectTool does not call it.
 */
#include "gui/tools/tools_panel.h"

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
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The panel is 150 dialog units wide, whichever page it shows: a dialog unit is a quarter of
// the font's average character width.
constexpr int kWidthInDialogUnits = 150;

} // namespace

QString ToolCaption(ToolKind tool) {
    switch (tool) {
    case ToolKind::Hand:
        return QStringLiteral("Hand Tool");
    case ToolKind::Wire:
        return QStringLiteral("Wire Tool");
    case ToolKind::Stamp:
        return QStringLiteral("Stamp Tool");
    default:
        return {};
    }
}

CToolsPanel::CToolsPanel(QWidget* parent) : QDockWidget(QStringLiteral("Tools Panel"), parent) {
    // QMainWindow identifies a dock by its object name when it saves and restores a layout, so a
    // changed name would no longer match a saved one.
    setObjectName(QStringLiteral("ToolsPanel"));
    setAllowedAreas(Qt::LeftDockWidgetArea);
    // DockWidgetFloatable is left out, so the panel cannot be pulled off into a window of its own.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setFocusPolicy(Qt::StrongFocus);
}

CToolsPanelDlg::CToolsPanelDlg(RetouchDocument& document, CMendoraView& view, COptions& options,
                               ToolActions actions, QWidget* parent)
    : QWidget(parent), view_(view), options_(options), actions_(actions),
      pageFrame_(new QGroupBox(this)), handPage_(new CToolHandDlg(pageFrame_)),
      wirePage_(new CToolWireDlg(document, view, options, pageFrame_)),
      stampPage_(new CToolStampDlg(document, view, pageFrame_)), popupMenu_(new QMenu(this)) {
    // Multiplied before it is divided, to keep the fraction: a character width of 7 gives 7 * 150
    // / 4 = 262 pixels, while 7 / 4 first would give only 150.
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
    // Button and menu entry share one QAction, so the enabling and checking in UpdateToolCommands
    // shows in both. All three actions must exist by now.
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
    // The casts give the list a single element type. Every page starts hidden, even that of the
    // tool already in the options: a page appears only once SelectTool is given a different tool.
    for (QWidget* page : {static_cast<QWidget*>(handPage_), static_cast<QWidget*>(wirePage_),
                          static_cast<QWidget*>(stampPage_)}) {
        page->hide();
        pages->addWidget(page);
    }
    // On a low screen the page scrolls rather than cutting its instructions short.
    auto* pageScroll = new QScrollArea(this);
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageScroll->setWidgetResizable(true);
    // The scroll area becomes the frame's parent here. Qt wants the frame to have its layout
    // before this call, so the pages are added first.
    pageScroll->setWidget(pageFrame_);
    layout->addWidget(pageScroll, 1);
    UpdateToolCaption();
}

QToolButton* CToolsPanelDlg::ToolButton(int id) const {
    QAction* action = id == ID_HAND_TOOL    ? actions_.hand
                      : id == ID_WIRE_TOOL  ? actions_.wire
                      : id == ID_STAMP_TOOL ? actions_.stamp
                                            : nullptr;
    // Without this return an unknown id would match the first tool button that has no default
    // action, as both pointers would be null.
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

void CToolsPanelDlg::SelectTool(ToolKind tool) {
    if (tool == options_.tool) {
        return;
    }
    // A pending stamp left behind would keep its preview without an undo record and the
    // view's outline size locked; a Wire stroke left open would change the picture without
    // counting as a change.
    EndToolWork();
    // Only the Wire tool removes the wires found.
    wirePage_->HideFoundWires();
    // Must run before the options change, as they still name the page to hide.
    ShowPage(options_.tool, false);
    options_.tool = tool;
    // For no tool there is no page to focus: the old one stays hidden and the frame's title
    // becomes empty.
    if (QWidget* page = ShowPage(tool, true)) {
        page->setFocus();
    }
    UpdateToolCaption();
}

QWidget* CToolsPanelDlg::ShowPage(ToolKind tool, bool show) {
    switch (tool) {
    case ToolKind::Hand:
        handPage_->setVisible(show);
        return handPage_;
    case ToolKind::Wire:
        wirePage_->ShowPage(show);
        return wirePage_;
    case ToolKind::Stamp:
        stampPage_->ShowPage(show);
        return stampPage_;
    default:
        return nullptr;
    }
}

void CToolsPanelDlg::UpdateToolCaption() {
    pageFrame_->setTitle(ToolCaption(options_.tool));
}

void CToolsPanelDlg::OnHandTool() {
    // SelectTool makes the same test, but its early return would not stop the mode and focus calls
    // below.
    if (options_.tool == ToolKind::Hand) {
        return;
    }
    SelectTool(ToolKind::Hand);
    view_.SetHandMode(true);
    // Comes after SelectTool, which gives the focus to the page; in the other order the page would
    // keep it.
    view_.setFocus();
}

void CToolsPanelDlg::OnWireTool() {
    OnOutlineTool(ToolKind::Wire);
}

void CToolsPanelDlg::OnStampTool() {
    OnOutlineTool(ToolKind::Stamp);
}

void CToolsPanelDlg::OnOutlineTool(ToolKind tool) {
    if (options_.tool == tool) {
        return;
    }
    SelectTool(tool);
    view_.EnableOutline(true);
    view_.setFocus();
}

void CToolsPanelDlg::UpdateToolCommands() {
    const bool picture = view_.HasImage();
    const std::pair<QAction*, ToolKind> commands[] = {{actions_.hand, ToolKind::Hand},
                                                      {actions_.wire, ToolKind::Wire},
                                                      {actions_.stamp, ToolKind::Stamp}};
    for (const auto& [action, tool] : commands) {
        action->setEnabled(picture);
        // Taken from the options and not from the click, because Qt can flip a checkable action's
        // mark by itself when it is triggered.
        action->setChecked(options_.tool == tool);
    }
    for (QWidget* page : {static_cast<QWidget*>(handPage_), static_cast<QWidget*>(wirePage_),
                          static_cast<QWidget*>(stampPage_)}) {
        page->setEnabled(picture);
    }
    wirePage_->DropStaleFoundWires();
}

bool CToolsPanelDlg::CanFindWires() const {
    return options_.tool == ToolKind::Wire && view_.HasImage();
}

bool CToolsPanelDlg::CanRemoveAllFound() const {
    return CanFindWires() && wirePage_->AreFoundWiresShown();
}

std::optional<std::size_t> CToolsPanelDlg::FindWires() {
    // A search that is not allowed gives the same empty result as a cancelled one; zero means that
    // a search ran and found nothing.
    return CanFindWires() ? wirePage_->OnFindWires() : std::nullopt;
}

void CToolsPanelDlg::RemoveAllFound() {
    // Checked here as well as for the command's state, so a call with no wires shown does nothing.
    if (CanRemoveAllFound()) {
        wirePage_->OnRemoveAllFound();
    }
}

void CToolsPanelDlg::EndToolWork() {
    // Both pages are told whichever tool is current, so both calls have to cope with no work being
    // under way.
    wirePage_->OnToolButtonUp();
    stampPage_->Cancel();
}

void CToolsPanelDlg::OnToolMouseMove(const ViewPointer& pointer) {
    if (options_.tool == ToolKind::Wire) {
        wirePage_->OnToolMouseMove(pointer);
    } else if (options_.tool == ToolKind::Stamp) {
        stampPage_->OnToolMouseMove(pointer);
    }
}

void CToolsPanelDlg::OnToolButtonDown(const ViewPointer& pointer) {
    if (options_.tool == ToolKind::Wire) {
        wirePage_->OnToolButtonDown(pointer);
    } else if (options_.tool == ToolKind::Stamp) {
        stampPage_->OnToolButtonDown(pointer);
    }
}

void CToolsPanelDlg::OnToolButtonUp(const ViewPointer& pointer) {
    (void)pointer;
    // The Stamp page is not told of a release, so a pending stamp stays pending through it.
    if (options_.tool == ToolKind::Wire) {
        wirePage_->OnToolButtonUp();
    }
}

void CToolsPanelDlg::OnToolKeyDown(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    (void)modifiers;
    if (options_.tool == ToolKind::Wire) {
        wirePage_->OnToolKeyDown(key);
    } else if (options_.tool == ToolKind::Stamp) {
        stampPage_->OnToolKeyDown(key);
    }
}

void CToolsPanelDlg::OnToolKeyUp(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    (void)modifiers;
    // The Wire page follows Ctrl through its key presses and releases, so it needs this event to
    // hide the course again.
    if (options_.tool == ToolKind::Wire) {
        wirePage_->OnToolKeyUp(key);
    }
}

void CToolsPanelDlg::OnToolMouseWheel(int delta, Qt::KeyboardModifiers modifiers) {
    (void)modifiers;
    if (options_.tool == ToolKind::Wire) {
        wirePage_->OnToolMouseWheel(delta);
    } else if (options_.tool == ToolKind::Stamp) {
        stampPage_->OnToolMouseWheel(delta);
    }
}

void CToolsPanelDlg::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once and leaves the menu open, which works because the menu is a member and
    // not a local object. It expects screen coordinates, hence globalPos.
    popupMenu_->popup(event->globalPos());
}
