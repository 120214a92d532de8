#pragma once

#include "gui/document/document_frame.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>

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
class ToolInput;

// The program's window: menu bar, main toolbar, status bar with the picture's panes, the
// tools panel docked at the left and the view in the middle. It routes the zoom and scroll-bar
// commands to the view, keeps every command's enabled and checked state current, and turns the
// view's notifications into status texts and tool input.
class CMainFrame : public QMainWindow, public DocumentFrame {
public:
    // Makes the view of `document` and registers itself as the document's main window.
    CMainFrame(CMendoraDoc& document, COptions& options, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CMendoraView& View() const { return *view_; }
    QDockWidget& ToolsPanel() const;
    CToolsPanelDlg& ToolsPanelDialog() const { return *toolsPanelDlg_; }
    QToolBar& MainToolBar() const { return *toolBar_; }
    // The action of a command id; null for an id the frame does not know.
    QAction* Action(int id) const;
    // The commands the application serves (New, Help, About, Web Page, Exit) go here.
    void SetCommandHandler(int id, std::function<void()> handler);
    // The recent-file entries shown in the File menu; choosing one calls `open` with its
    // index.
    void SetRecentFiles(const CRecentFileList* list, std::function<void(int)> open);
    // Where the pointer's picture points and the view's keys and wheel turns go; none:
    // nowhere. The tools panel, unless another is set.
    void SetToolInput(ToolInput* input);

    // Enables and checks every command as the document and the view now stand.
    void UpdateCommandStates();

    // Status panes.
    void UpdateImageInfo() override;
    void ShowZoom(double zoom);
    void ShowRasterPosition(double x, double y);
    void ClearStatusPanes() override;
    QString PaneText(int paneId) const;
    // The pane 101, 102 or 103; null for any other id.
    const QLabel* StatusPane(int paneId) const;

    void SetCaption(const QString& text) override { setWindowTitle(text); }
    void EndToolWork() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    QAction* AddCommand(int id, const QString& text, std::function<void()> handler = {});
    // Runs the handler of command `id`, whether its action is enabled or not, then brings
    // every command's state up to date.
    void RunCommand(int id);
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateToolsPanel();
    void FillRecentFiles();
    bool PictureShown() const;
    void SetPaneText(int paneId, const QString& text);
    void ShowRasterText(const QString& text);
    void OnRasterPaneTimer();
    void OnViewNotification(int id, std::int32_t first, std::int32_t second);
    void ToggleScrollBars();

    CMendoraDoc& document_;
    COptions& options_;
    CMendoraView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    CToolsPanel* toolsPanel_ = nullptr;
    CToolsPanelDlg* toolsPanelDlg_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<void()>> handlers_;
    std::map<int, QLabel*> panes_;
    // The raster pane's text; shown at once after a pause, then at most once a timer period.
    QString rasterText_;
    QTimer rasterPaneTimer_;
    const CRecentFileList* recentFiles_ = nullptr;
    std::function<void(int)> openRecent_;
    ToolInput* toolInput_ = nullptr;
};
