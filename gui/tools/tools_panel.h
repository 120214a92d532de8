#pragma once

#include "app/options.h"
#include "gui/framework/tool_input.h"

#include <QDockWidget>
#include <QWidget>

#include <cstddef>
#include <optional>

class CToolHandDlg;
class CToolStampDlg;
class CToolWireDlg;
class CMendoraView;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class RetouchDocument;

// The dockable bar at the main window's left edge, titled "Tools Panel"; its content is a
// CToolsPanelDlg.
class CToolsPanel : public QDockWidget {
public:
    explicit CToolsPanel(QWidget* parent);
};

// The three tool commands, as the main window keeps them.
struct ToolActions {
    QAction* hand;
    QAction* wire;
    QAction* stamp;
};

// The tools panel's content: the caption, a button for each tool, and the active tool's page
// framed below them under the tool's name. It owns the choice of tool (the options' tool) and
// hands the view's input to the active tool's page.
class CToolsPanelDlg : public QWidget, public ToolInput {
public:
    CToolsPanelDlg(RetouchDocument& document, CMendoraView& view, COptions& options,
                   ToolActions actions, QWidget* parent);

    // Hides the current tool's page, shows that of `tool` with the keyboard focus, and names
    // the tool in the frame. Nothing when `tool` is the current one. A pending stamp is taken
    // back first, as Esc would.
    void SelectTool(ToolKind tool);
    void UpdateToolCaption();

    // The tool commands: nothing for the current tool; otherwise the tool is selected, the
    // view's outline (Wire, Stamp) or hand mode (Hand) switched on and the focus given to the
    // view.
    void OnHandTool();
    void OnWireTool();
    void OnStampTool();
    // The commands and the pages are enabled exactly while the view shows a picture; the
    // current tool's command is checked. The wires found on a picture that has changed since
    // are hidden.
    void UpdateToolCommands();

    // Edit > Find Wires and Remove All Found: the Wire page's, while the Wire tool is active
    // and a picture is shown. FindWires returns how many wires it found, as the page does.
    std::optional<std::size_t> FindWires();
    void RemoveAllFound();
    bool CanFindWires() const;
    bool CanRemoveAllFound() const;

    // Ends the tools' work on the picture before it is undone, saved, opened over, closed or
    // left for another tool: a Wire stroke under way ends as at its release (its step closes
    // and counts), a pending stamp is taken back as by Esc.
    void EndToolWork();

    // ToolInput: to the Wire page while the Wire tool is active, to the Stamp page while the
    // Stamp tool is, nowhere otherwise.
    void OnToolMouseMove(const ViewPointer& pointer) override;
    void OnToolButtonDown(const ViewPointer& pointer) override;
    void OnToolButtonUp(const ViewPointer& pointer) override;
    void OnToolKeyDown(Qt::Key key, Qt::KeyboardModifiers modifiers) override;
    void OnToolKeyUp(Qt::Key key, Qt::KeyboardModifiers modifiers) override;
    void OnToolMouseWheel(int delta, Qt::KeyboardModifiers modifiers) override;

    CToolHandDlg& HandPage() const { return *handPage_; }
    CToolWireDlg& WirePage() const { return *wirePage_; }
    CToolStampDlg& StampPage() const { return *stampPage_; }
    QGroupBox& PageFrame() const { return *pageFrame_; }
    // The button of the tool command `id`; null for any other id.
    QToolButton* ToolButton(int id) const;
    // The tools' menu, shown on a right click into the panel.
    QMenu& PopupMenu() const { return *popupMenu_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnOutlineTool(ToolKind tool);
    // Shows or hides the page of `tool`; returns it, null for no tool.
    QWidget* ShowPage(ToolKind tool, bool show);

    CMendoraView& view_;
    COptions& options_;
    ToolActions actions_;
    QGroupBox* pageFrame_;
    CToolHandDlg* handPage_;
    CToolWireDlg* wirePage_;
    CToolStampDlg* stampPage_;
    QMenu* popupMenu_;
};

// The name of `tool` over its page; empty for no tool.
QString ToolCaption(ToolKind tool);
