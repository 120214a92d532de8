/*
 * Builds the window around one view of the document and turns menu, toolbar, keyboard, panel and
 * drop input into calls on the document, the view and the tools. Most input runs as a command in
 * the command table, which ends in UpdateCommandStates; paths that bypass the table, such as a
 * drop, a recent file or a history jump, call it themselves. States are read back from the
 * document and the widgets rather than tracked here. The view reports zoom and pointer events to
 * the frame, which passes them to the status panes and the current tool input.
 */
#include "gui/frame/main_frame.h"

#include "app/options.h"
#include "app/recent_file_list.h"
#include "core/image.h"
#include "gui/document/history_panel.h"
#include "gui/document/mendora_doc.h"
#include "gui/frame/command_strings.h"
#include "gui/frame/status_panes.h"
#include "gui/framework/command_ids.h"
#include "gui/framework/tool_input.h"
#include "gui/tools/tool_wire_dlg.h"
#include "gui/tools/tools_panel.h"
#include "gui/view/mendora_view.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

// The order matters. The menus' lambdas bind to the view, so it comes first; the toolbar takes its
// actions from those CreateMenus adds; the panes exist before the view gets a listener that writes
// to them. UpdateCommandStates comes last because it dereferences the toolbar, both panels and a
// long list of actions without a null check.
CMainFrame::CMainFrame(CMendoraDoc& document, COptions& options, QWidget* parent)
    : QMainWindow(parent), document_(document), options_(options),
      commands_(*this, [this] { UpdateCommandStates(); }) {
    setWindowTitle(document_.ApplicationTitle());
    setAcceptDrops(true);
    view_ = new CMendoraView(options_, this);
    setCentralWidget(view_);
    document_.AddView(view_);

    CreateMenus();
    CreateToolBar();
    // An ordinary status bar item, which showMessage covers until the message is cleared; the
    // panes are permanent items and stay visible beside a message.
    statusBar()->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    panes_ = std::make_unique<StatusPanes>(*statusBar());
    view_->SetListener(this);
    CreateToolsPanel();
    CreateHistoryPanel();
    toolsPanel_->setFocus();
    ClearStatusPanes();
    document_.SetFrame(this);
    UpdateCommandStates();
}

// The document is only referenced here and can outlive the window, so it has to let go of both
// pointers. The view still exists at this point: child widgets are deleted later, in the base
// class destructor.
CMainFrame::~CMainFrame() {
    document_.SetFrame(nullptr);
    document_.RemoveView(view_);
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
    commands_.SetHandler(id, std::move(handler));
}

// The list is kept by pointer and read again each time the File menu opens, so it must live as
// long as the frame uses it. Null counts as an empty list.
void CMainFrame::SetRecentFiles(const CRecentFileList* list, std::function<void(int)> open) {
    recentFiles_ = list;
    openRecent_ = std::move(open);
    FillRecentFiles();
}

// Adds the actions that CreateToolBar, UpdateCommandStates and keyPressEvent later fetch by id.
// Several operations have two ids sharing one handler: a menu entry, whose text after the tab
// merely displays a key, and an accelerator action, which owns the real shortcut. Giving the
// shortcut to both would make the key ambiguous to Qt.
void CMainFrame::CreateMenus() {
    // A reference to the document itself, so the lambdas that capture it by reference stay valid
    // after this method returns; the same goes for the view below.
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
    const auto redo = [this] {
        toolsPanelDlg_->EndToolWork();
        document_.OnEditRedo();
    };
    CMendoraView& view = *view_;
    const auto zoomIn = [&view] { view.ZoomIn(); };
    const auto zoomOut = [&view] { view.ZoomOut(); };
    const auto fit = [&view] { view.FitImage(); };
    const auto actualSize = [&view] { view.SetZoom(1.0); };

    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->addAction(commands_.Add(ID_MENU_OPEN, QStringLiteral("&Open...\tCtrl+O"), open));
    fileMenu_->addAction(
        commands_.Add(ID_MENU_SAVE_AS, QStringLiteral("Save &As...\tCtrl+S"), saveAs));
    fileMenu_->addAction(commands_.Add(ID_MENU_EXPORT_RETOUCHING,
                                       QStringLiteral("&Export Retouching..."),
                                       [&doc] { doc.OnFileExportRetouching(); }));
    fileMenu_->addAction(commands_.Add(ID_MENU_APPLY_RETOUCHING,
                                       QStringLiteral("A&pply Retouching..."),
                                       [&doc] { doc.OnFileApplyRetouching(); }));
    QAction* closeAction =
        commands_.Add(ID_FILE_CLOSE, QStringLiteral("Close\tCtrl+Q"), closeImage);
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    fileMenu_->addAction(closeAction);
    fileMenu_->addSeparator();
    recentPlaceholder_ = fileMenu_->addAction(QStringLiteral("Recent File"));
    recentPlaceholder_->setEnabled(false);
    fileMenu_->addSeparator();
    // Goes through closeEvent, so leaving by the menu asks about unsaved changes just as closing
    // the window does.
    fileMenu_->addAction(commands_.Add(ID_APP_EXIT, QStringLiteral("E&xit"), [this] { close(); }));
    connect(fileMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillRecentFiles);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(commands_.Add(ID_MENU_UNDO, QStringLiteral("&Undo\tCtrl+Z"), undo));
    edit->addAction(commands_.Add(ID_MENU_REDO, QStringLiteral("&Redo\tCtrl+Y"), redo));
    edit->addSeparator();
    // Their keys, F and Shift+F, are the view's, as the tools' keys are.
    edit->addAction(commands_.Add(ID_EDIT_FIND_WIRES, QStringLiteral("Find &Wires\tF"),
                                  [this] { ShowFoundCount(toolsPanelDlg_->FindWires()); }));
    edit->addAction(commands_.Add(ID_EDIT_REMOVE_ALL_FOUND,
                                  QStringLiteral("Remove &All Found\tShift+F"),
                                  [this] { toolsPanelDlg_->RemoveAllFound(); }));

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    // Added without a handler; CreateToolBar sets it, as CreateHistoryPanel does for the history
    // toggle below. A checkable action flips its own mark when triggered, and UpdateCommandStates
    // then sets the mark from what is really shown.
    QAction* toolBarToggle = commands_.Add(ID_VIEW_TOOLBAR, QStringLiteral("&Toolbar"));
    toolBarToggle->setCheckable(true);
    viewMenu->addAction(toolBarToggle);
    QAction* scrollBars = commands_.Add(ID_VIEW_SCROLL_BARS, QStringLiteral("Scroll Bars"),
                                        [this] { ToggleScrollBars(); });
    scrollBars->setCheckable(true);
    viewMenu->addAction(scrollBars);
    QAction* history = commands_.Add(ID_VIEW_HISTORY, QStringLiteral("&History"));
    history->setCheckable(true);
    viewMenu->addAction(history);
    QAction* pixelGrid = commands_.Add(ID_VIEW_PIXEL_GRID, QStringLiteral("Pixel &Grid"), [this] {
        options_.pixelGrid = !options_.pixelGrid;
        view_->ShowPixelGrid(options_.pixelGrid);
    });
    pixelGrid->setCheckable(true);
    viewMenu->addAction(pixelGrid);
    viewMenu->addSeparator();
    QMenu* zoom = viewMenu->addMenu(QStringLiteral("Zoom"));
    zoom->addAction(commands_.Add(ID_MENU_ZOOM_IN, QStringLiteral("Zoom In\tNumPad +"), zoomIn));
    zoom->addAction(commands_.Add(ID_MENU_ZOOM_OUT, QStringLiteral("Zoom Out\tNumPad -"), zoomOut));
    zoom->addSeparator();
    zoom->addAction(
        commands_.Add(ID_MENU_ACTUAL_SIZE, QStringLiteral("Actual Size\tNumPad /"), actualSize));
    zoom->addAction(commands_.Add(ID_MENU_FIT_IMAGE, QStringLiteral("Fit Image\tNumPad *"), fit));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* helpAction = commands_.Add(ID_HELP_FINDER, QStringLiteral("&Help\tF1"));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(helpAction);
    help->addSeparator();
    help->addAction(commands_.Add(ID_WEB_PAGE, QStringLiteral("Web Page")));
    help->addAction(commands_.Add(ID_APP_ABOUT, QStringLiteral("&About...")));

    // Some state changes do not come from a command, so the marks and enabled states are refreshed
    // just before a menu shows them.
    for (QMenu* menu : {fileMenu_, edit, viewMenu, zoom, help}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }

    // Put into none of the menus above: once the bar is hidden they are out of reach, so the
    // toggle is offered by createPopupMenu.
    QAction* menuBarToggle = commands_.Add(ID_VIEW_MENUBAR, QStringLiteral("Menubar"), [this] {
        menuBar()->setVisible(menuBar()->isHidden());
    });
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
        {ID_EDIT_REDO,
         "Redo",
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         redo},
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
        QAction* action = commands_.Add(accelerator.id, QString::fromLatin1(accelerator.text),
                                        accelerator.handler);
        action->setShortcuts(accelerator.keys);
        // Qt honours a shortcut only through a visible widget that holds the action. Attached to
        // the window itself, the keys keep working when the toolbar or the menu bar is hidden.
        addAction(action);
    }
    addAction(closeAction);
    addAction(helpAction);
}

// Needs CreateMenus to have run, since Action gives null for an id not yet added. The buttons
// share the accelerator actions, so disabling one greys the button and switches off its key
// together.
void CMainFrame::CreateToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("MainToolBar"));
    toolBar_->setIconSize(QSize(26, 24));
    toolBar_->addAction(Action(ID_FILE_OPEN));
    toolBar_->addAction(Action(ID_FILE_SAVE_AS));
    toolBar_->addSeparator();
    toolBar_->addAction(Action(ID_EDIT_UNDO));
    toolBar_->addAction(Action(ID_EDIT_REDO));
    toolBar_->addSeparator();
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_FIT_IMAGE, ID_ACTUAL_SIZE}) {
        toolBar_->addAction(Action(id));
    }
    commands_.SetHandler(ID_VIEW_TOOLBAR, [this] { toolBar_->setVisible(toolBar_->isHidden()); });
}

// The panel's tool commands come from its buttons, its menu and the view's keys H, W and S;
// the view's key D switches the Wire page's detection preview.
void CMainFrame::CreateToolsPanel() {
    toolsPanel_ = new CToolsPanel(this);
    // The dialog takes these actions in its constructor, so they are made first. Their lambdas
    // read toolsPanelDlg_ only when triggered, by which time it is set.
    const ToolActions tools{
        commands_.Add(ID_HAND_TOOL, QStringLiteral("&Hand Tool"),
                      [this] { toolsPanelDlg_->OnHandTool(); }),
        commands_.Add(ID_WIRE_TOOL, QStringLiteral("&Wire Tool"),
                      [this] { toolsPanelDlg_->OnWireTool(); }),
        commands_.Add(ID_STAMP_TOOL, QStringLiteral("&Stamp Tool"),
                      [this] { toolsPanelDlg_->OnStampTool(); }),
    };
    toolsPanelDlg_ = new CToolsPanelDlg(document_, *view_, options_, tools, toolsPanel_);
    toolsPanel_->setWidget(toolsPanelDlg_);
    addDockWidget(Qt::LeftDockWidgetArea, toolsPanel_);
    QAction* toggle = commands_.Add(ID_VIEW_TOOLS_PANEL, QStringLiteral("Tools Panel"),
                                    [this] { toolsPanel_->setVisible(toolsPanel_->isHidden()); });
    toggle->setCheckable(true);
    // This id gets a handler but no action: Action returns null for it, and it is reached through
    // Run alone.
    SetCommandHandler(ID_WIRE_SHOW_DETECTION,
                      [this] { toolsPanelDlg_->WirePage().ToggleDetection(); });
    // Run rather than the action's trigger, which does nothing while the action is disabled and
    // could not serve an id that has no action.
    view_->SetToolCommand([this](int id) { commands_.Run(id); });
    SetToolInput(toolsPanelDlg_);
}

// Shown or hidden as the user left it; closeEvent keeps the choice in the options.
void CMainFrame::CreateHistoryPanel() {
    historyPanel_ = new CHistoryPanel(
        document_,
        [this](int row) {
            // Tool work ends before the jump for the same reason as before an undo. The panel
            // calls this directly, not through the command table, so the states are refreshed
            // here.
            toolsPanelDlg_->EndToolWork();
            document_.JumpTo(row);
            UpdateCommandStates();
        },
        this);
    addDockWidget(Qt::RightDockWidgetArea, historyPanel_);
    historyPanel_->setHidden(!options_.showHistory);
    SetCommandHandler(ID_VIEW_HISTORY,
                      [this] { historyPanel_->setVisible(historyPanel_->isHidden()); });
    view_->SetCompareHandler([this](bool held) { ShowBefore(held); });
}

// A press without a picture does nothing, yet its release still takes the first branch, which then
// has nothing to undo but clears the status message all the same.
void CMainFrame::ShowBefore(bool on) {
    if (!on) {
        view_->ShowStandIn(nullptr);
        statusBar()->clearMessage();
        before_.Destroy();
        return;
    }
    if (!PictureShown()) {
        return;
    }
    document_.BuildOldestState(before_);
    view_->ShowStandIn(&before_);
    // Once the history has dropped steps, the oldest state it can rebuild is no longer the picture
    // as it was before the first step, and the message says so.
    statusBar()->showMessage(document_.History().DroppedCount() > 0
                                 ? QStringLiteral("Before (oldest kept step)")
                                 : QStringLiteral("Before"));
}

// A search that finds nothing changes nothing on the screen: the status bar says so.
void CMainFrame::ShowFoundCount(std::optional<std::size_t> count) {
    if (!count) {
        return;
    }
    statusBar()->showMessage(
        *count == 0 ? QStringLiteral("No wires found.")
                    : QStringLiteral("Wires found: %1. Click one to remove it, Shift+F removes "
                                     "them all, Esc hides them.")
                          .arg(*count));
}

QDockWidget& CMainFrame::ToolsPanel() const {
    return *toolsPanel_;
}

// Held in two places that must agree: the frame forwards pointer moves and buttons, while the view
// uses its own pointer for keys and wheel turns.
void CMainFrame::SetToolInput(ToolInput* input) {
    toolInput_ = input;
    view_->SetToolInput(input);
}

void CMainFrame::ShowStatusMessage(const QString& text) {
    statusBar()->showMessage(text);
}

void CMainFrame::EndToolWork() {
    toolsPanelDlg_->EndToolWork();
}

// Under X11 Qt matches shortcuts without the keypad modifier, so the keypad's / and * reach
// here unmatched, whichever widget of the window had them first.
void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // Only the keypad's keys count: an asterisk typed on the main keyboard lacks the modifier,
    // gives 0 and goes on to the base class.
    const int id = !(event->modifiers() & Qt::KeypadModifier) ? 0
                   : event->key() == Qt::Key_Slash            ? ID_ACTUAL_SIZE
                   : event->key() == Qt::Key_Asterisk         ? ID_FIT_IMAGE
                                                              : 0;
    if (id == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Triggering respects the enabled state, so without a picture the key does nothing.
    Action(id)->trigger();
}

namespace {

// The first local file among the dropped ones; empty when there is none.
QString DroppedFile(const QMimeData& data) {
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(*event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    // The path was copied out of the event beforehand, because the event and its data are gone
    // when the queued call runs. With the window as context object, the call is dropped if the
    // window is destroyed first.
    event->acceptProposedAction();
    // Once the drop is over, so that the question about unsaved changes does not keep the
    // program the file came from waiting.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            document_.OnOpenDocument(path);
            UpdateCommandStates();
        },
        Qt::QueuedConnection);
}

// Qt asks for this menu on a right click on a tool bar or dock. It borrows the commands' own
// actions, so marks and handlers are the same as in the View menu.
QMenu* CMainFrame::createPopupMenu() {
    auto* menu = new QMenu(this);
    for (int id : {ID_VIEW_MENUBAR, ID_VIEW_TOOLBAR, ID_VIEW_TOOLS_PANEL, ID_VIEW_HISTORY}) {
        menu->addAction(Action(id));
    }
    UpdateCommandStates();
    return menu;
}

// Rebuilds the entries from scratch: old ones are recognised by the id in their data, then new
// ones are inserted in list order before the placeholder.
void CMainFrame::FillRecentFiles() {
    // actions() returns a copy of the list, so removing entries inside the loop is fine.
    // deleteLater keeps an entry alive if this runs while its own triggered signal is still being
    // handled.
    for (QAction* action : fileMenu_->actions()) {
        const int id = action->data().toInt();
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
            fileMenu_->removeAction(action);
            action->deleteLater();
        }
    }
    const std::size_t count = recentFiles_ == nullptr ? 0 : recentFiles_->Size();
    // With entries present the placeholder is hidden, not removed, as it still marks where they
    // are inserted.
    recentPlaceholder_->setVisible(count == 0);
    for (std::size_t i = 0; i < count; ++i) {
        const int number = static_cast<int>(i) + 1;
        // The ampersand marks the key that picks the entry: index 0 becomes "&1", index 9 becomes
        // "1&0" and index 11 becomes "1&2", which answers to the same key as entry 2.
        const QString label = number < 10 ? QStringLiteral("&%1").arg(number)
                                          : QStringLiteral("1&%1").arg(number - 10);
        auto* action = new QAction(
            label + QLatin1Char(' ') + QString::fromStdString(recentFiles_->MenuText(i)), this);
        action->setData(ID_FILE_MRU_FILE1 + static_cast<int>(i));
        action->setStatusTip(CommandPrompt(ID_FILE_MRU_FILE1));
        // The entry remembers its index, not its path, so it means whatever the list holds there
        // when chosen; refilling at each opening of the menu keeps the two in step.
        connect(action, &QAction::triggered, this, [this, i] {
            if (openRecent_) {
                openRecent_(static_cast<int>(i));
            }
            UpdateCommandStates();
        });
        fileMenu_->insertAction(recentPlaceholder_, action);
    }
}

// An image object without pixels counts as no picture, just like a null one.
bool CMainFrame::PictureShown() const {
    return view_->GetImage() != nullptr && view_->GetImage()->HasPixels();
}

// Each id used here must have been added, as the result of Action is not checked. setEnabled and
// setChecked do not emit triggered, so refreshing the states cannot start another command.
void CMainFrame::UpdateCommandStates() {
    const bool picture = PictureShown();
    for (int id :
         {ID_ZOOM_IN, ID_ZOOM_OUT, ID_FIT_IMAGE, ID_ACTUAL_SIZE, ID_MENU_ZOOM_IN, ID_MENU_ZOOM_OUT,
          ID_MENU_FIT_IMAGE, ID_MENU_ACTUAL_SIZE, ID_MENU_SAVE_AS, ID_FILE_CLOSE, ID_FILE_SAVE_AS,
          ID_MENU_EXPORT_RETOUCHING, ID_MENU_APPLY_RETOUCHING}) {
        Action(id)->setEnabled(picture);
    }
    const bool canUndo = document_.CanUndo();
    Action(ID_EDIT_UNDO)->setEnabled(canUndo);
    Action(ID_MENU_UNDO)->setEnabled(canUndo);
    const bool canRedo = document_.CanRedo();
    Action(ID_EDIT_REDO)->setEnabled(canRedo);
    Action(ID_MENU_REDO)->setEnabled(canRedo);
    Action(ID_VIEW_SCROLL_BARS)->setChecked(view_->AreScrollBarsEnabled());
    // Hidden, not merely unseen: the bars count as shown before the window first shows.
    Action(ID_VIEW_MENUBAR)->setChecked(!menuBar()->isHidden());
    Action(ID_VIEW_TOOLBAR)->setChecked(!toolBar_->isHidden());
    Action(ID_VIEW_TOOLS_PANEL)->setChecked(!toolsPanel_->isHidden());
    Action(ID_VIEW_HISTORY)->setChecked(!historyPanel_->isHidden());
    Action(ID_VIEW_PIXEL_GRID)->setChecked(view_->IsPixelGridShown());
    historyPanel_->Refresh();
    toolsPanelDlg_->UpdateToolCommands();
    Action(ID_EDIT_FIND_WIRES)->setEnabled(toolsPanelDlg_->CanFindWires());
    Action(ID_EDIT_REMOVE_ALL_FOUND)->setEnabled(toolsPanelDlg_->CanRemoveAllFound());
}

// The view decides which way to flip, and the option then records the result.
void CMainFrame::ToggleScrollBars() {
    const bool on = !view_->AreScrollBarsEnabled();
    view_->EnableScrollBars(on);
    options_.scrollBars = on;
}

QString CMainFrame::PaneText(int paneId) const {
    return panes_->Text(paneId);
}

const QLabel* CMainFrame::StatusPane(int paneId) const {
    return panes_->Pane(paneId);
}

void CMainFrame::UpdateImageInfo() {
    panes_->ShowImageInfo(PictureShown() ? &document_.Picture() : nullptr);
}

void CMainFrame::ClearStatusPanes() {
    panes_->Clear();
}

void CMainFrame::OnZoomChanged(double zoom) {
    panes_->ShowZoom(PictureShown() ? std::optional(zoom) : std::nullopt);
}

// The tools get moves outside the picture too, where the pixel is empty, so a drag can be followed
// past the edge. Command states are not refreshed here, unlike at a press or release, because
// moves arrive far more often.
void CMainFrame::OnPointerMoved(const ViewPointer& pointer) {
    panes_->ShowRasterPosition(pointer.pixel);
    if (toolInput_ != nullptr) {
        toolInput_->OnToolMouseMove(pointer);
    }
}

void CMainFrame::OnToolButtonDown(const ViewPointer& pointer) {
    // A press counts only on the picture, whereas a release is passed on wherever it happens, so a
    // stroke begun inside can end outside.
    if (pointer.pixel && toolInput_ != nullptr) {
        toolInput_->OnToolButtonDown(pointer);
    }
    UpdateCommandStates();
}

void CMainFrame::OnToolButtonUp(const ViewPointer& pointer) {
    if (toolInput_ != nullptr) {
        toolInput_->OnToolButtonUp(pointer);
    }
    UpdateCommandStates();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!document_.ConfirmDiscard()) {
        event->ignore();
        return;
    }
    // Recorded only once closing is agreed. isHidden reflects the panel's own setting, so the
    // result does not depend on whether the window itself is on the screen.
    options_.showHistory = !historyPanel_->isHidden();
    QMainWindow::closeEvent(event);
}
