#pragma once

#include "core/image.h"
#include "gui/document/document_frame.h"
#include "gui/frame/command_table.h"
#include "gui/view/view_listener.h"

#include <QMainWindow>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class CHistoryPanel;
class CMendoraDoc;
class CMendoraView;
class COptions;
class CRecentFileList;
class CToolsPanel;
class CToolsPanelDlg;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;
class StatusPanes;

// The program's window: menu bar, main toolbar, status bar with the picture's panes, the
// tools panel docked at the left and the view in the middle. It routes the zoom and scroll-bar
// commands to the view, keeps every command's enabled and checked state current, and turns
// what the view reports into status texts and tool input.
class CMainFrame : public QMainWindow, public DocumentFrame, public ViewListener {
public:
    // Makes the view of `document` and registers itself as the document's main window.
    CMainFrame(CMendoraDoc& document, COptions& options, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CMendoraView& View() const { return *view_; }
    QDockWidget& ToolsPanel() const;
    CHistoryPanel& HistoryPanel() const { return *historyPanel_; }
    CToolsPanelDlg& ToolsPanelDialog() const { return *toolsPanelDlg_; }
    QToolBar& MainToolBar() const { return *toolBar_; }
    // The action of a command id; null for an id the frame does not know.
    QAction* Action(int id) const { return commands_.Action(id); }
    // The commands the application serves (New, Help, About, Web Page, Exit) go here.
    void SetCommandHandler(int id, std::function<void()> handler);
    // The recent-file entries shown in the File menu; choosing one calls `open` with its
    // index.
    void SetRecentFiles(const CRecentFileList* list, std::function<void(int)> open);
    // Where the pointer's moves, presses and releases and the view's keys and wheel turns go;
    // none: nowhere. The tools panel, unless another is set.
    void SetToolInput(ToolInput* input);

    // Enables and checks every command as the document and the view now stand.
    void UpdateCommandStates();

    // Status panes.
    void UpdateImageInfo() override;
    void ClearStatusPanes() override;
    QString PaneText(int paneId) const;
    // The pane 101, 102 or 103; null for any other id.
    const QLabel* StatusPane(int paneId) const;

    void SetCaption(const QString& text) override { setWindowTitle(text); }
    void EndToolWork() override;
    void ShowStatusMessage(const QString& text) override;

    // ViewListener: the zoom and the raster position go to their panes; the pointer's moves,
    // presses and releases on to the tools, after which every command's state is brought up to
    // date (a press or release may have changed the picture and its history).
    void OnZoomChanged(double zoom) override;
    void OnPointerMoved(const ViewPointer& pointer) override;
    void OnToolButtonDown(const ViewPointer& pointer) override;
    void OnToolButtonUp(const ViewPointer& pointer) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A file dropped anywhere on the window opens as by Open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateToolsPanel();
    void CreateHistoryPanel();
    // While backslash is held over the view, it shows the oldest state the history can
    // rebuild, and the status bar says so.
    void ShowBefore(bool on);
    // What Edit > Find Wires found, in the status bar; nothing when the search was cancelled.
    void ShowFoundCount(std::optional<std::size_t> count);
    void FillRecentFiles();
    bool PictureShown() const;
    void ToggleScrollBars();

    CMendoraDoc& document_;
    COptions& options_;
    CommandTable commands_;
    CMendoraView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    CToolsPanel* toolsPanel_ = nullptr;
    CToolsPanelDlg* toolsPanelDlg_ = nullptr;
    CHistoryPanel* historyPanel_ = nullptr;
    // The picture before the steps, while backslash is held.
    CxImage before_;
    QMenu* fileMenu_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    std::unique_ptr<StatusPanes> panes_;
    const CRecentFileList* recentFiles_ = nullptr;
    std::function<void(int)> openRecent_;
    ToolInput* toolInput_ = nullptr;
};
