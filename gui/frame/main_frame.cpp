#include "gui/frame/main_frame.h"

#include "app/options.h"
#include "app/recent_file_list.h"
#include "core/image.h"
#include "gui/document/mendora_doc.h"
#include "gui/frame/command_strings.h"
#include "gui/frame/toolbar_icons.h"
#include "gui/framework/command_ids.h"
#include "gui/framework/tool_input.h"
#include "gui/framework/window_message.h"
#include "gui/tools/tool_wire_dlg.h"
#include "gui/tools/tools_panel.h"
#include "gui/view/mendora_view.h"
#include "view/view_notifications.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <cstdint>

namespace {

constexpr int kImageInfoPane = 101;
constexpr int kZoomPane = 102;
constexpr int kRasterPane = 103;

// A notification's coordinate (times 100, never negative here) back in picture pixels,
// truncated or rounded half up. The x travels as an unsigned number.
std::int64_t Truncated(std::int64_t value) {
    return value / 100;
}
std::int64_t Rounded(std::int64_t value) {
    return (value + 50) / 100;
}
std::int64_t UnsignedX(std::int32_t first) {
    return static_cast<std::uint32_t>(first);
}

} // namespace

CMainFrame::CMainFrame(CMendoraDoc& document, COptions& options, QWidget* parent)
    : QMainWindow(parent), document_(document), options_(options) {
    setWindowTitle(document_.ApplicationTitle());
    view_ = new CMendoraView(options_, this);
    setCentralWidget(view_);
    view_->SetNotificationTarget(this);
    document_.AddView(view_);

    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    rasterPaneTimer_.setSingleShot(true);
    rasterPaneTimer_.setInterval(15);
    connect(&rasterPaneTimer_, &QTimer::timeout, this, [this] { OnRasterPaneTimer(); });
    CreateToolsPanel();
    toolsPanel_->setFocus();
    ClearStatusPanes();
    document_.SetFrame(this);
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    document_.SetFrame(nullptr);
    document_.RemoveView(view_);
}

QAction* CMainFrame::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
    handlers_[id] = std::move(handler);
}

void CMainFrame::SetRecentFiles(const CRecentFileList* list, std::function<void(int)> open) {
    recentFiles_ = list;
    openRecent_ = std::move(open);
    FillRecentFiles();
}

// Each command runs its handler (the one given here, or one set later), then every command's
// state is brought up to date.
QAction* CMainFrame::AddCommand(int id, const QString& text, std::function<void()> handler) {
    auto* action = new QAction(text, this);
    action->setStatusTip(CommandPrompt(id));
    action->setToolTip(CommandTip(id).isEmpty() ? QString(text).remove(QLatin1Char('&'))
                                                : CommandTip(id));
    action->setIcon(CommandIcon(id));
    if (handler) {
        handlers_[id] = std::move(handler);
    }
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    actions_[id] = action;
    return action;
}

void CMainFrame::RunCommand(int id) {
    const auto found = handlers_.find(id);
    if (found != handlers_.end() && found->second) {
        found->second();
    }
    UpdateCommandStates();
}

void CMainFrame::CreateMenus() {
    CMendoraDoc& doc = document_;
    const auto open = [&doc] { doc.OnFileOpen(); };
    const auto saveAs = [&doc] { doc.SaveDocumentAs(QString()); };
    const auto closeImage = [&doc] { doc.OnFileClose(); };
    // The tools' work ends first: a pending stamp's saved square holds the pixels of the step
    // about to be undone and would bring them back; a Wire stroke under way becomes the step.
    const auto undo = [this] {
        toolsPanelDlg_->EndToolWork();
        document_.OnEditUndo();
    };
    CMendoraView& view = *view_;
    const auto zoomIn = [&view] { view.ZoomIn(); };
    const auto zoomOut = [&view] { view.ZoomOut(); };
    const auto fit = [&view] { view.FitImage(); };
    const auto actualSize = [&view] { view.SetZoom(1.0); };

    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->addAction(AddCommand(ID_MENU_OPEN, QStringLiteral("&Open...\tCtrl+O"), open));
    fileMenu_->addAction(
        AddCommand(ID_MENU_SAVE_AS, QStringLiteral("Save &As...\tCtrl+S"), saveAs));
    QAction* closeAction = AddCommand(ID_FILE_CLOSE, QStringLiteral("Close\tCtrl+Q"), closeImage);
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    fileMenu_->addAction(closeAction);
    fileMenu_->addSeparator();
    recentPlaceholder_ = fileMenu_->addAction(QStringLiteral("Recent File"));
    recentPlaceholder_->setEnabled(false);
    fileMenu_->addSeparator();
    fileMenu_->addAction(AddCommand(ID_APP_EXIT, QStringLiteral("E&xit"), [this] { close(); }));
    connect(fileMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillRecentFiles);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(AddCommand(ID_MENU_UNDO, QStringLiteral("&Undo\tCtrl+Z"), undo));

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* toolBarToggle = AddCommand(ID_VIEW_TOOLBAR, QStringLiteral("&Toolbar"));
    toolBarToggle->setCheckable(true);
    viewMenu->addAction(toolBarToggle);
    QAction* scrollBars = AddCommand(ID_VIEW_SCROLL_BARS, QStringLiteral("Scroll Bars"),
                                     [this] { ToggleScrollBars(); });
    scrollBars->setCheckable(true);
    viewMenu->addAction(scrollBars);
    viewMenu->addSeparator();
    QMenu* zoom = viewMenu->addMenu(QStringLiteral("Zoom"));
    zoom->addAction(AddCommand(ID_MENU_ZOOM_IN, QStringLiteral("Zoom In\tNumPad +"), zoomIn));
    zoom->addAction(AddCommand(ID_MENU_ZOOM_OUT, QStringLiteral("Zoom Out\tNumPad -"), zoomOut));
    zoom->addSeparator();
    zoom->addAction(
        AddCommand(ID_MENU_ACTUAL_SIZE, QStringLiteral("Actual Size\tNumPad /"), actualSize));
    zoom->addAction(AddCommand(ID_MENU_FIT_IMAGE, QStringLiteral("Fit Image\tNumPad *"), fit));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* helpAction = AddCommand(ID_HELP_FINDER, QStringLiteral("&Help\tF1"));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(helpAction);
    help->addSeparator();
    help->addAction(AddCommand(ID_WEB_PAGE, QStringLiteral("Web Page")));
    help->addAction(AddCommand(ID_APP_ABOUT, QStringLiteral("&About...")));

    for (QMenu* menu : {fileMenu_, edit, viewMenu, zoom, help}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }

    QAction* menuBarToggle = AddCommand(ID_VIEW_MENUBAR, QStringLiteral("Menubar"),
                                        [this] { menuBar()->setVisible(menuBar()->isHidden()); });
    menuBarToggle->setCheckable(true);

    // Accelerator-only commands, and the toolbar's ids, whose keys work whatever is shown.
    const struct {
        int id;
        const char* text;
        QList<QKeySequence> keys;
        std::function<void()> handler;
    } accelerators[] = {
        {ID_FILE_OPEN, "Open", {QKeySequence(Qt::CTRL | Qt::Key_O)}, open},
        {ID_FILE_SAVE_AS, "Save As", {QKeySequence(Qt::CTRL | Qt::Key_S)}, saveAs},
        {ID_EDIT_UNDO,
         "Undo",
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)},
         undo},
        {ID_FILE_NEW, "New", {QKeySequence(Qt::CTRL | Qt::Key_N)}, {}},
        {ID_ZOOM_IN, "Zoom In", {}, zoomIn},
        {ID_ZOOM_OUT, "Zoom Out", {}, zoomOut},
        {ID_FIT_IMAGE, "Fit", {QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk)}, fit},
        {ID_ACTUAL_SIZE,
         "Actual Size",
         {QKeySequence(Qt::KeypadModifier | Qt::Key_Slash)},
         actualSize},
    };
    for (const auto& accelerator : accelerators) {
        QAction* action =
            AddCommand(accelerator.id, QString::fromLatin1(accelerator.text), accelerator.handler);
        action->setShortcuts(accelerator.keys);
        addAction(action);
    }
    addAction(closeAction);
    addAction(helpAction);
}

void CMainFrame::CreateToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("MainToolBar"));
    toolBar_->setIconSize(QSize(26, 24));
    toolBar_->addAction(Action(ID_FILE_OPEN));
    toolBar_->addAction(Action(ID_FILE_SAVE_AS));
    toolBar_->addSeparator();
    toolBar_->addAction(Action(ID_EDIT_UNDO));
    toolBar_->addSeparator();
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_FIT_IMAGE, ID_ACTUAL_SIZE}) {
        toolBar_->addAction(Action(id));
    }
    handlers_[ID_VIEW_TOOLBAR] = [this] { toolBar_->setVisible(toolBar_->isHidden()); };
}

void CMainFrame::CreateStatusBar() {
    statusBar()->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    const std::pair<int, const char*> panes[] = {
        {kImageInfoPane, "99999x99999x24b; 300dpi"},
        {kZoomPane, "2500%"},
        {kRasterPane, "Raster XY = 99999 99999"},
    };
    // Fixed sizes: a pane's new text (at every pointer move) then repaints the pane alone
    // instead of laying out the status bar again.
    for (const auto& [id, widest] : panes) {
        auto* pane = new QLabel(this);
        pane->setFixedSize(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) +
                               2 * pane->margin() + 6,
                           pane->sizeHint().height());
        statusBar()->addPermanentWidget(pane);
        panes_[id] = pane;
    }
}

// The panel's tool commands come from its buttons, its menu and the view's keys H, W and S;
// the view's key D switches the Wire page's detection preview.
void CMainFrame::CreateToolsPanel() {
    toolsPanel_ = new CToolsPanel(this);
    const ToolActions tools{
        AddCommand(ID_HAND_TOOL, QStringLiteral("&Hand Tool"),
                   [this] { toolsPanelDlg_->OnHandTool(); }),
        AddCommand(ID_WIRE_TOOL, QStringLiteral("&Wire Tool"),
                   [this] { toolsPanelDlg_->OnWireTool(); }),
        AddCommand(ID_STAMP_TOOL, QStringLiteral("&Stamp Tool"),
                   [this] { toolsPanelDlg_->OnStampTool(); }),
    };
    toolsPanelDlg_ = new CToolsPanelDlg(document_, *view_, options_, tools, toolsPanel_);
    toolsPanel_->setWidget(toolsPanelDlg_);
    addDockWidget(Qt::LeftDockWidgetArea, toolsPanel_);
    QAction* toggle = AddCommand(ID_VIEW_TOOLS_PANEL, QStringLiteral("Tools Panel"),
                                 [this] { toolsPanel_->setVisible(toolsPanel_->isHidden()); });
    toggle->setCheckable(true);
    SetCommandHandler(ID_WIRE_SHOW_DETECTION,
                      [this] { toolsPanelDlg_->WirePage().ToggleDetection(); });
    view_->SetToolCommand([this](int id) { RunCommand(id); });
    SetToolInput(toolsPanelDlg_);
}

QDockWidget& CMainFrame::ToolsPanel() const {
    return *toolsPanel_;
}

void CMainFrame::SetToolInput(ToolInput* input) {
    toolInput_ = input;
    view_->SetToolInput(input);
}

void CMainFrame::EndToolWork() {
    toolsPanelDlg_->EndToolWork();
}

QMenu* CMainFrame::createPopupMenu() {
    auto* menu = new QMenu(this);
    for (int id : {ID_VIEW_MENUBAR, ID_VIEW_TOOLBAR, ID_VIEW_TOOLS_PANEL}) {
        menu->addAction(Action(id));
    }
    UpdateCommandStates();
    return menu;
}

void CMainFrame::FillRecentFiles() {
    for (QAction* action : fileMenu_->actions()) {
        const int id = action->data().toInt();
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
            fileMenu_->removeAction(action);
            action->deleteLater();
        }
    }
    const std::size_t count = recentFiles_ == nullptr ? 0 : recentFiles_->Size();
    recentPlaceholder_->setVisible(count == 0);
    for (std::size_t i = 0; i < count; ++i) {
        const int number = static_cast<int>(i) + 1;
        const QString label = number < 10 ? QStringLiteral("&%1").arg(number)
                                          : QStringLiteral("1&%1").arg(number - 10);
        auto* action = new QAction(
            label + QLatin1Char(' ') + QString::fromStdString(recentFiles_->MenuText(i)), this);
        action->setData(ID_FILE_MRU_FILE1 + static_cast<int>(i));
        action->setStatusTip(CommandPrompt(ID_FILE_MRU_FILE1));
        connect(action, &QAction::triggered, this, [this, i] {
            if (openRecent_) {
                openRecent_(static_cast<int>(i));
            }
            UpdateCommandStates();
        });
        fileMenu_->insertAction(recentPlaceholder_, action);
    }
}

bool CMainFrame::PictureShown() const {
    return view_->GetImage() != nullptr && view_->GetImage()->HasPixels();
}

void CMainFrame::UpdateCommandStates() {
    const bool picture = PictureShown();
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_FIT_IMAGE, ID_ACTUAL_SIZE, ID_MENU_ZOOM_IN,
                   ID_MENU_ZOOM_OUT, ID_MENU_FIT_IMAGE, ID_MENU_ACTUAL_SIZE, ID_MENU_SAVE_AS,
                   ID_FILE_CLOSE, ID_FILE_SAVE_AS}) {
        Action(id)->setEnabled(picture);
    }
    const bool canUndo = document_.CanUndo();
    Action(ID_EDIT_UNDO)->setEnabled(canUndo);
    Action(ID_MENU_UNDO)->setEnabled(canUndo);
    Action(ID_VIEW_SCROLL_BARS)->setChecked(view_->AreScrollBarsEnabled());
    // Hidden, not merely unseen: the bars count as shown before the window first shows.
    Action(ID_VIEW_MENUBAR)->setChecked(!menuBar()->isHidden());
    Action(ID_VIEW_TOOLBAR)->setChecked(!toolBar_->isHidden());
    Action(ID_VIEW_TOOLS_PANEL)->setChecked(!toolsPanel_->isHidden());
    toolsPanelDlg_->UpdateToolCommands();
}

void CMainFrame::ToggleScrollBars() {
    const bool on = !view_->AreScrollBarsEnabled();
    view_->EnableScrollBars(on);
    options_.IsSBMode = on;
}

void CMainFrame::SetPaneText(int paneId, const QString& text) {
    QLabel* pane = panes_.at(paneId);
    // Painted with the view's own repaint, in one pass.
    pane->setText(text);
}

QString CMainFrame::PaneText(int paneId) const {
    if (paneId == kRasterPane) {
        return rasterText_;
    }
    const QLabel* pane = StatusPane(paneId);
    return pane == nullptr ? QString() : pane->text();
}

// The raster position changes at every pointer move, far more often than anyone can read it:
// during a drag its pane shows the newest text at most once a screen frame or so, so that each
// move repaints the picture without repainting the status bar as well.
void CMainFrame::ShowRasterText(const QString& text) {
    rasterText_ = text;
    if (rasterPaneTimer_.isActive()) {
        return; // shown when the timer ends
    }
    SetPaneText(kRasterPane, text);
    rasterPaneTimer_.start();
}

void CMainFrame::OnRasterPaneTimer() {
    if (panes_.at(kRasterPane)->text() != rasterText_) {
        SetPaneText(kRasterPane, rasterText_);
        rasterPaneTimer_.start();
    }
}

const QLabel* CMainFrame::StatusPane(int paneId) const {
    const auto found = panes_.find(paneId);
    return found == panes_.end() ? nullptr : found->second;
}

void CMainFrame::UpdateImageInfo() {
    if (!PictureShown()) {
        SetPaneText(kImageInfoPane, QString());
        return;
    }
    const CxImage& picture = document_.Picture();
    QString text = QStringLiteral("%1x%2x%3b; ")
                       .arg(picture.Width())
                       .arg(picture.Height())
                       .arg(picture.BitsPerPixel());
    text += picture.DpiX() == 0 ? QStringLiteral("no dpi")
                                : QStringLiteral("%1dpi").arg(picture.DpiX());
    SetPaneText(kImageInfoPane, text);
}

void CMainFrame::ShowZoom(double zoom) {
    if (!PictureShown()) {
        SetPaneText(kZoomPane, QString());
        return;
    }
    SetPaneText(kZoomPane, QStringLiteral("%1%").arg(static_cast<long long>(zoom * 100.0)));
}

void CMainFrame::ShowRasterPosition(double x, double y) {
    if (y < 0 || !view_->IsPointerOverImage()) {
        ShowRasterText(QString());
        return;
    }
    ShowRasterText(QStringLiteral("Raster XY = %1 %2")
                       .arg(static_cast<long long>(x))
                       .arg(static_cast<long long>(y)));
}

void CMainFrame::ClearStatusPanes() {
    rasterPaneTimer_.stop();
    rasterText_.clear();
    for (int id : {kImageInfoPane, kZoomPane, kRasterPane}) {
        SetPaneText(id, QString());
    }
}

bool CMainFrame::event(QEvent* event) {
    const int type = static_cast<int>(event->type());
    if (type == WM_VIEW_ZOOM || type == WM_VIEW_IMAGE_POS || type == WM_VIEW_TOOL_DOWN ||
        type == WM_VIEW_TOOL_UP) {
        const auto* message = static_cast<const WindowMessage*>(event);
        OnViewNotification(type, message->First(), message->Second());
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::OnViewNotification(int id, std::int32_t first, std::int32_t second) {
    switch (id) {
    case WM_VIEW_ZOOM:
        ShowZoom(JoinZoom({first, second}));
        return;
    case WM_VIEW_IMAGE_POS:
        if (second < 0) {
            ShowRasterText(QString());
            if (toolInput_ != nullptr) {
                toolInput_->OnToolMouseMove(0, -1);
            }
            return;
        }
        ShowRasterPosition(static_cast<double>(Truncated(UnsignedX(first))),
                           static_cast<double>(Truncated(second)));
        if (toolInput_ != nullptr) {
            toolInput_->OnToolMouseMove(static_cast<int>(Truncated(UnsignedX(first))),
                                        static_cast<int>(Truncated(second)));
        }
        return;
    case WM_VIEW_TOOL_DOWN:
        if (second >= 0 && toolInput_ != nullptr) {
            toolInput_->OnToolButtonDown(static_cast<int>(Rounded(UnsignedX(first))),
                                         static_cast<int>(Rounded(second)));
        }
        break;
    case WM_VIEW_TOOL_UP:
        if (toolInput_ != nullptr) {
            if (second < 0) {
                toolInput_->OnToolButtonUp(0, -1);
            } else {
                toolInput_->OnToolButtonUp(static_cast<int>(Rounded(UnsignedX(first))),
                                           static_cast<int>(Rounded(second)));
            }
        }
        break;
    }
    // A press or release may have changed the picture and its history.
    UpdateCommandStates();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!document_.ConfirmDiscard()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
