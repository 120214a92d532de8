/*
 * Checks the main window together with a real document and view: which commands are enabled, what
 * the status panes say, how pointer and key input reaches the tools, and how undo, saving,
 * dropping files and closing behave. The fixture builds the parts in order of dependence, shows
 * the window and puts a recorder in the place of the tools. A test usually opens a picture, acts
 * through commands, synthetic Qt events or direct calls of the frame's handlers, and then compares
 * panes, options and document state. Dialogs are scripted, so a test queues its answers before it
 * triggers a question. After changing the document directly, a test calls UpdateCommandStates
 * before it looks at the commands.
 */
#include "tests/gui/document/document_test_support.h"
#include "tests/support/pictures.h"

#include "gui/document/history_panel.h"
#include "gui/frame/main_frame.h"
#include "gui/framework/command_ids.h"
#include "gui/framework/tool_input.h"
#include "gui/tools/tools_panel.h"
#include "gui/view/mendora_view.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <utility>
#include <vector>

namespace {

// Keeps what the frame hands to the tools.
class RecordingTools : public ToolInput {
public:
    // One pointer call with the fields the tests compare. The defaulted equality lets a test
    // compare a whole list of calls at once, so a missing, extra or reordered call fails as well
    // as a wrong value.
    struct Call {
        char kind; // 'm'ove, 'd'own, 'u'p
        std::optional<Point> pixel;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        friend bool operator==(const Call&, const Call&) = default;
    };
    void OnToolMouseMove(const ViewPointer& p) override { Keep('m', p); }
    void OnToolButtonDown(const ViewPointer& p) override { Keep('d', p); }
    void OnToolButtonUp(const ViewPointer& p) override { Keep('u', p); }
    // The modifiers are dropped here, so the key tests check which keys arrive and in what order,
    // not what was held with them.
    void OnToolKeyDown(Qt::Key key, Qt::KeyboardModifiers) override { keys.push_back({'d', key}); }
    void OnToolKeyUp(Qt::Key key, Qt::KeyboardModifiers) override { keys.push_back({'u', key}); }
    std::vector<Call> calls;
    // 'd'own or 'u'p, and the key.
    std::vector<std::pair<char, Qt::Key>> keys;

private:
    // Copies the fields out one by one, because a test looks at them long after the handler has
    // returned. An empty pixel is kept as it is: it stands for a pointer outside the picture.
    void Keep(char kind, const ViewPointer& p) {
        calls.push_back({kind, p.pixel, p.buttons, p.modifiers});
    }
};

// Members are constructed in the order they are declared, which matters here: document_ is given
// options_, dialogs_ and recent_, and frame_ is given document_ and options_. Moving one of them
// above something it is given would hand over an object that has not been constructed yet.
class MainFrameTest : public testing::Test {
protected:
    // Options are loaded from an empty IniFile so that no settings of the machine running the
    // tests get in. The window must be exposed before a test sends mouse and key events or grabs
    // what the view paints. OnInitialUpdate is called by hand once the window has its size.
    MainFrameTest() : options_("/home/someone/Documents") {
        options_.Load(IniFile());
        frame_.SetToolInput(&tools_);
        frame_.resize(900, 700);
        frame_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame_));
        frame_.View().OnInitialUpdate();
    }

    // Opens a 24-bit picture of `width` x `height` at `dpi` (0: none).
    void OpenPicture(int width, int height, int dpi = 72) {
        // The assertion on Create returns from this helper alone; the calling test goes on and
        // would then fail on its own checks.
        CxImage picture;
        ASSERT_TRUE(picture.Create(width, height, 24));
        picture.SetDpiX(dpi);
        // The picture is moved into the document first, and the view then gets the address of the
        // document's own picture. Attaching the local one would leave the view pointing at an
        // object that dies with this function. The info pane and the command states are refreshed
        // last, when both know the new picture.
        document_.OpenPicture(std::move(picture));
        frame_.View().AttachImage(&document_.Picture());
        frame_.UpdateImageInfo();
        frame_.UpdateCommandStates();
    }
    // What the view reports, as it reports it.
    void PointerAt(std::optional<Point> pixel, Qt::MouseButtons buttons = {}) {
        // Calls the frame's handler directly, so the pixel need not match where the mouse really
        // is, and the modifiers are empty.
        frame_.OnPointerMoved({pixel, buttons, {}});
    }
    bool Enabled(int id) { return frame_.Action(id)->isEnabled(); }
    bool Checked(int id) { return frame_.Action(id)->isChecked(); }
    void Trigger(int id) { frame_.Action(id)->trigger(); }

    COptions options_;
    ScriptedDialogs dialogs_;
    CRecentFileList recent_;
    CMendoraDoc document_{options_, dialogs_, recent_, QStringLiteral("Mendora")};
    CMainFrame frame_{document_, options_};
    RecordingTools tools_;
};

// Commands that depend on nothing but an open picture. Undo and redo are not among them, since a
// freshly opened picture has no steps; the tests check them separately.
const int kPictureCommands[] = {ID_ZOOM_IN,        ID_ZOOM_OUT,         ID_FIT_IMAGE,
                                ID_ACTUAL_SIZE,    ID_MENU_ZOOM_IN,     ID_MENU_ZOOM_OUT,
                                ID_MENU_FIT_IMAGE, ID_MENU_ACTUAL_SIZE, ID_MENU_SAVE_AS,
                                ID_FILE_SAVE_AS,   ID_FILE_CLOSE};

TEST_F(MainFrameTest, WithoutAPictureThePictureCommandsAreOffAndThePanesEmpty) {
    for (int id : kPictureCommands) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    // Pane 101 holds the image information, 102 the zoom and 103 the raster position.
    for (int pane : {101, 102, 103}) {
        EXPECT_EQ(frame_.PaneText(pane), QString()) << pane;
    }
    // A zoom report without a picture must not put a percentage into the pane.
    frame_.OnZoomChanged(2.0);
    EXPECT_EQ(frame_.PaneText(102), QString());
    EXPECT_EQ(frame_.windowTitle(), QStringLiteral("Mendora"));
    EXPECT_EQ(frame_.ToolsPanel().windowTitle(), QStringLiteral("Tools Panel"));
    EXPECT_EQ(frame_.dockWidgetArea(&frame_.ToolsPanel()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame_.ToolsPanel().allowedAreas(), Qt::LeftDockWidgetArea);
}

TEST_F(MainFrameTest, APictureEnablesThePictureCommands) {
    OpenPicture(640, 480);
    for (int id : kPictureCommands) {
        EXPECT_TRUE(Enabled(id)) << id;
    }
    // Closing changes the document; the commands are then refreshed by an explicit call, and the
    // same list that was on must go off again.
    document_.OnFileClose();
    frame_.UpdateCommandStates();
    for (int id : kPictureCommands) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
}

TEST_F(MainFrameTest, ImageInformation) {
    OpenPicture(640, 480, 72);
    EXPECT_EQ(frame_.PaneText(101), QStringLiteral("640x480x24b; 72dpi"));
    // A resolution of 0 means that the picture has none, and the pane says so in words instead of
    // showing 0dpi.
    OpenPicture(640, 480, 0);
    EXPECT_EQ(frame_.PaneText(101), QStringLiteral("640x480x24b; no dpi"));
    frame_.ClearStatusPanes();
    EXPECT_EQ(frame_.PaneText(101), QString());
}

TEST_F(MainFrameTest, PanesAreAsWideAsTheirWidestTexts) {
    // The widths are measured with the status bar's own font at run time, because a fixed number
    // of pixels would hold for one platform's font and fail on another's.
    const QFontMetrics metrics = frame_.statusBar()->fontMetrics();
    const std::pair<int, const char*> panes[] = {
        {101, "99999x99999x24b; 300dpi"}, {102, "2500%"}, {103, "Raster XY = 99999 99999"}};
    for (const auto& [id, widest] : panes) {
        const QWidget* pane = frame_.StatusPane(id);
        ASSERT_NE(pane, nullptr);
        EXPECT_GE(pane->width(), metrics.horizontalAdvance(QString::fromLatin1(widest))) << id;
    }
}

TEST_F(MainFrameTest, ZoomPaneTruncatesThePercentage) {
    OpenPicture(64, 48);
    // The fraction is cut off, not rounded: 0.075 is 7.5 percent and shows as 7%, where rounding
    // would give 8%.
    const std::pair<double, const char*> cases[] = {
        {0.15, "15%"}, {0.33, "33%"}, {25.0, "2500%"}, {0.075, "7%"}, {1.0, "100%"}};
    for (const auto& [zoom, text] : cases) {
        frame_.OnZoomChanged(zoom);
        EXPECT_EQ(frame_.PaneText(102), QString::fromLatin1(text)) << zoom;
    }
}

TEST_F(MainFrameTest, PointerPositionReachesThePaneAndTheTools) {
    OpenPicture(400, 300);
    QWidget* viewport = frame_.View().viewport();
    // The real mouse is put over the picture first, and the assertion below makes sure it got
    // there. That move reaches the tools too, so the recorder is emptied before the calls under
    // test.
    QTest::mouseMove(viewport, viewport->rect().center());
    ASSERT_TRUE(frame_.View().IsPointerOverImage());
    tools_.calls.clear();
    PointerAt(Point{123, 45}, Qt::LeftButton);
    EXPECT_EQ(frame_.PaneText(103), QStringLiteral("Raster XY = 123 45"));
    // Leaving the picture clears the pane, yet the tools still hear the move, with an empty pixel.
    PointerAt(std::nullopt);
    EXPECT_EQ(frame_.PaneText(103), QString());
    EXPECT_EQ(tools_.calls,
              (std::vector<RecordingTools::Call>{{'m', Point{123, 45}, Qt::LeftButton, {}},
                                                 {'m', std::nullopt, {}, {}}}));
}

// A drag moves the pointer far more often than the pane can be read: the pane shows the first
// position at once and the newest one a moment later, not every one in between.
TEST_F(MainFrameTest, TheRasterPaneFollowsAFastPointerWithinAMoment) {
    OpenPicture(400, 300);
    QWidget* viewport = frame_.View().viewport();
    QTest::mouseMove(viewport, viewport->rect().center());
    // Gives the update caused by the real mouse move time to pass. Without the pause the position
    // at x = 10 could itself be held back, and the label would not show it at once.
    QTest::qWait(50);
    const QLabel* pane = frame_.StatusPane(103);
    for (int x = 10; x <= 13; ++x) {
        PointerAt(Point{x, 5});
    }
    // The label is read directly here, and before PaneText is called: it still shows the first
    // position, x = 10. PaneText must already answer with the newest one, x = 13. The positions 11
    // and 12 are not expected in the label.
    EXPECT_EQ(pane->text(), QStringLiteral("Raster XY = 10 5"));
    EXPECT_EQ(frame_.PaneText(103), QStringLiteral("Raster XY = 13 5"));
    EXPECT_TRUE(QTest::qWaitFor([pane] { return pane->text() == "Raster XY = 13 5"; }, 1000));
    // Clearing empties the label immediately, with no wait in between.
    frame_.ClearStatusPanes();
    EXPECT_EQ(pane->text(), QString());
}

// A press without a pixel is held back, but a release without one is passed on, so that a tool can
// end a stroke whose pointer has left the picture. Four calls go in and three come out.
TEST_F(MainFrameTest, PressesReachTheToolsOverThePictureAndReleasesEverywhere) {
    OpenPicture(400, 300);
    frame_.OnToolButtonDown({Point{124, 45}, Qt::LeftButton, Qt::ShiftModifier});
    frame_.OnToolButtonDown({std::nullopt, Qt::LeftButton, {}}); // outside: no tool hears it
    frame_.OnToolButtonUp({Point{123, 46}, {}, {}});
    frame_.OnToolButtonUp({std::nullopt, {}, {}});
    EXPECT_EQ(tools_.calls, (std::vector<RecordingTools::Call>{
                                {'d', Point{124, 45}, Qt::LeftButton, Qt::ShiftModifier},
                                {'u', Point{123, 46}, {}, {}},
                                {'u', std::nullopt, {}, {}}}));
}

// The view's own mouse events: the tools hear the pixel with the buttons and modifiers each
// event carried.
TEST_F(MainFrameTest, AStrokeOverTheViewReachesTheToolsWithItsButtonsAndModifiers) {
    OpenPicture(400, 300);
    frame_.View().EnableOutline(true);
    QWidget* viewport = frame_.View().viewport();
    const QPoint at = viewport->rect().center();
    // The expected pixel is taken from the view's geometry, since the middle of the viewport
    // depends on how the window was laid out.
    const Point pixel = frame_.View().Geometry().ClientToImage({at.x(), at.y()});
    // Three client pixels to the right equal three picture pixels, which holds only while the view
    // shows the picture at 100%.
    const Point next{pixel.x + 3, pixel.y};
    QTest::mouseMove(viewport, at);
    tools_.calls.clear();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, at);
    // mouseMove takes no buttons; the left button in the expected move is there because the press
    // before it has not been released. Shift belonged to the press alone, and the release reports
    // no button since the one released no longer counts as held.
    QTest::mouseMove(viewport, at + QPoint(3, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(3, 0));
    EXPECT_EQ(tools_.calls,
              (std::vector<RecordingTools::Call>{{'d', pixel, Qt::LeftButton, Qt::ShiftModifier},
                                                 {'m', next, Qt::LeftButton, {}},
                                                 {'u', next, {}, {}}}));
}

// A key held down repeats its press and, on some platforms, its release: the tools hear the
// first press, every repeat, and the real release alone.
TEST_F(MainFrameTest, TheViewsKeysReachTheToolsDownAndUp) {
    OpenPicture(400, 300);
    QWidget* viewport = frame_.View().viewport();
    QTest::keyPress(viewport, Qt::Key_Control);
    // Both events carry the auto-repeat flag. The repeated release must be swallowed and the
    // repeated press passed on, which gives down, down, up for Control: the first press, the
    // repeat and the real release.
    for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
        QKeyEvent repeat(type, Qt::Key_Control, Qt::ControlModifier, QString(), true);
        QApplication::sendEvent(viewport, &repeat);
    }
    QTest::keyRelease(viewport, Qt::Key_Control);
    QTest::keyClick(viewport, Qt::Key_Escape);
    EXPECT_EQ(tools_.keys, (std::vector<std::pair<char, Qt::Key>>{{'d', Qt::Key_Control},
                                                                  {'d', Qt::Key_Control},
                                                                  {'u', Qt::Key_Control},
                                                                  {'d', Qt::Key_Escape},
                                                                  {'u', Qt::Key_Escape}}));
}

TEST_F(MainFrameTest, ScrollBarsToggleAndTheOptionFollows) {
    OpenPicture(2000, 1500);
    // The starting state is read rather than assumed, so the test holds whichever way the option
    // starts. Two triggers must bring the view, the option and the check mark back to it.
    const bool first = frame_.View().AreScrollBarsEnabled();
    EXPECT_EQ(Checked(ID_VIEW_SCROLL_BARS), first);
    Trigger(ID_VIEW_SCROLL_BARS);
    EXPECT_EQ(frame_.View().AreScrollBarsEnabled(), !first);
    EXPECT_EQ(options_.scrollBars, !first);
    EXPECT_EQ(Checked(ID_VIEW_SCROLL_BARS), !first);
    Trigger(ID_VIEW_SCROLL_BARS);
    EXPECT_EQ(frame_.View().AreScrollBarsEnabled(), first);
    EXPECT_EQ(options_.scrollBars, first);
    EXPECT_TRUE(Enabled(ID_VIEW_SCROLL_BARS));
}

TEST_F(MainFrameTest, TheMenuBarHidesAndComesBackWithItsCheckMark) {
    EXPECT_TRUE(Checked(ID_VIEW_MENUBAR));
    Trigger(ID_VIEW_MENUBAR);
    // isVisible is true only if the window itself is shown as well, so these checks rely on the
    // fixture having shown the frame.
    EXPECT_FALSE(frame_.menuBar()->isVisible());
    EXPECT_FALSE(Checked(ID_VIEW_MENUBAR));
    Trigger(ID_VIEW_MENUBAR);
    EXPECT_TRUE(frame_.menuBar()->isVisible());
    EXPECT_TRUE(Checked(ID_VIEW_MENUBAR));
    Trigger(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame_.MainToolBar().isVisible());
    EXPECT_FALSE(Checked(ID_VIEW_TOOLBAR));
}

TEST_F(MainFrameTest, ZoomCommandsReachTheView) {
    OpenPicture(400, 300);
    Trigger(ID_MENU_ZOOM_IN);
    EXPECT_GT(frame_.View().GetZoom(), 1.0);
    // Actual size sets the zoom to exactly 1, so an exact comparison is right here, and the zoom
    // out that follows starts from a known value and must end below 1.
    Trigger(ID_ACTUAL_SIZE);
    EXPECT_EQ(frame_.View().GetZoom(), 1.0);
    Trigger(ID_ZOOM_OUT);
    EXPECT_LT(frame_.View().GetZoom(), 1.0);
    // The expected text is built from the view's real zoom with the same truncation as the pane,
    // so the test does not depend on the size of a zoom step.
    EXPECT_EQ(frame_.PaneText(102),
              QStringLiteral("%1%").arg(static_cast<int>(frame_.View().GetZoom() * 100)));
}

// Under X11 Qt's shortcuts never take the keypad's / and *: with the shortcuts taken away, as
// there, the keys still zoom from any widget of the window.
TEST_F(MainFrameTest, TheKeypadsSlashAndStarZoomFromAnyWidgetOfTheWindow) {
    // The picture is larger than the 900 x 700 window, so fitting has to shrink it. If the fitted
    // zoom were 1, the two keys would have the same result and the cases could not tell them
    // apart.
    OpenPicture(2000, 1500);
    Trigger(ID_FIT_IMAGE);
    const double fitted = frame_.View().GetZoom();
    ASSERT_LT(fitted, 1.0);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double zoom; // 0: unchanged
    } kCases[] = {
        {Qt::Key_Slash, Qt::KeypadModifier, 1.0},
        {Qt::Key_Asterisk, Qt::KeypadModifier, fitted},
        {Qt::Key_Slash, Qt::NoModifier, 0}, // the main keyboard's / and * are no commands
        {Qt::Key_Asterisk, Qt::NoModifier, 0},
    };
    for (int id : {ID_ACTUAL_SIZE, ID_FIT_IMAGE}) {
        frame_.Action(id)->setShortcuts({});
    }
    for (QWidget* target :
         {frame_.View().viewport(), static_cast<QWidget*>(&frame_.ToolsPanelDialog())}) {
        for (const auto& c : kCases) {
            // Zooming in first moves the view away from where the last key left it. After / has
            // set 1.0, for example, the step goes above 1.0, and * must then come all the way back
            // to the fitted zoom.
            Trigger(ID_ZOOM_IN);
            const double before = frame_.View().GetZoom();
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
            QApplication::sendEvent(target, &press);
            const double after = frame_.View().GetZoom();
            EXPECT_EQ(after, c.zoom == 0 ? before : c.zoom) << c.key << " " << c.modifiers.toInt();
            EXPECT_EQ(frame_.PaneText(102),
                      QStringLiteral("%1%").arg(static_cast<int>(after * 100)));
        }
    }
}

// The drag's events as Qt delivers them to the window, over the middle of the view; whether
// the window took the drop.
bool DropOn(CMainFrame& frame, const QList<QUrl>& urls) {
    // A window that refuses the drag on entry gets no drop event, so the helper stops there as Qt
    // would. The result tells whether the window accepted the drop, not whether a file has been
    // opened.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = frame.View().mapTo(&frame, frame.View().rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    return drop.isAccepted();
}

TEST_F(MainFrameTest, ADroppedFileOpensAfterAskingAboutUnsavedChangesAsOpenDoes) {
    PictureFolder files;
    const QString first = files.Picture(QStringLiteral("first.png"), 30, 20);
    const QString second = files.Picture(QStringLiteral("second.png"), 50, 40);
    // A web address is refused as soon as the drag enters, since it is not a local file.
    EXPECT_FALSE(DropOn(frame_, {QUrl(QStringLiteral("https://mendora.org/a.png"))}));

    ASSERT_TRUE(DropOn(frame_, {QUrl::fromLocalFile(first)}));
    // Polls, because an accepted drop does not yet mean that the file is open. The checks after it
    // rely on this wait.
    QTRY_COMPARE(document_.PathName(), first);
    EXPECT_EQ(frame_.windowTitle(), QStringLiteral("Mendora - first.png"));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    EXPECT_TRUE(dialogs_.questions.empty());

    // With unsaved changes: Cancel keeps the picture, No lets the dropped one in. Of several
    // dropped things the first local file counts.
    PaintSquare(document_, 5, {255, 0, 0, 255});
    // The answers are used up in order: the first drop gets Cancel, the second No. The questions
    // add up over both drops, hence 1 and then 2.
    dialogs_.answers = {UserDialogs::Answer::Cancel, UserDialogs::Answer::No};
    // The web address is skipped and second.png stands before first.png, so second.png is the one
    // to open; its width of 50 confirms it at the end.
    const QList<QUrl> dropped{QUrl(QStringLiteral("https://mendora.org/a.png")),
                              QUrl::fromLocalFile(second), QUrl::fromLocalFile(first)};
    ASSERT_TRUE(DropOn(frame_, dropped));
    QTRY_COMPARE(dialogs_.questions.size(), 1u);
    EXPECT_EQ(document_.PathName(), first);
    EXPECT_EQ(document_.ModificationCount(), 1);
    ASSERT_TRUE(DropOn(frame_, dropped));
    QTRY_COMPARE(document_.PathName(), second);
    EXPECT_EQ(dialogs_.questions.size(), 2u);
    EXPECT_EQ(document_.Picture().Width(), 50);
}

TEST_F(MainFrameTest, UndoFollowsTheHistoryAndItsKeysWork) {
    OpenPicture(40, 40);
    PaintSquare(document_, 5, {255, 0, 0, 255});
    frame_.UpdateCommandStates();
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(ID_MENU_UNDO));
    // Shortcuts work in the active window, so the frame is activated before the key is sent.
    frame_.activateWindow();
    QTest::keyClick(&frame_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document_.ModificationCount(), 0);
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    // PixelColor counts rows from the bottom, so (0, 39) is the top left pixel of a 40 pixel high
    // picture and lies inside the painted square. Black is its colour before painting.
    EXPECT_EQ(document_.Picture().PixelColor(0, 39), (Rgba{0, 0, 0, 255}));
}

TEST_F(MainFrameTest, RedoFollowsUndoInTheMenuTheToolbarAndByItsTwoKeys) {
    // The second menu of the bar is Edit. Its entries are checked by position, so adding or moving
    // one there means changing these indices too.
    const QList<QAction*> edit = frame_.menuBar()->actions()[1]->menu()->actions();
    ASSERT_EQ(edit.size(), 5);
    EXPECT_EQ(edit[0], frame_.Action(ID_MENU_UNDO));
    EXPECT_EQ(edit[1]->text(), QStringLiteral("&Redo\tCtrl+Y"));
    EXPECT_TRUE(edit[2]->isSeparator());
    EXPECT_EQ(edit[3], frame_.Action(ID_EDIT_FIND_WIRES));
    EXPECT_EQ(edit[4], frame_.Action(ID_EDIT_REMOVE_ALL_FOUND));
    const QList<QAction*> buttons = frame_.MainToolBar().actions();
    const auto undoButton = buttons.indexOf(frame_.Action(ID_EDIT_UNDO));
    // value gives a null pointer when undo is the last button, so a missing redo button fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(buttons.value(undoButton + 1), frame_.Action(ID_EDIT_REDO));
    EXPECT_FALSE(frame_.Action(ID_EDIT_REDO)->icon().isNull());

    OpenPicture(40, 40);
    PaintSquare(document_, 5, {255, 0, 0, 255});
    frame_.UpdateCommandStates();
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    frame_.activateWindow();
    // A round undoes the square and redoes it with one of the two keys, so the second key starts
    // from the same state as the first.
    for (const QKeyCombination redoKey : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
        QTest::keyClick(&frame_, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(document_.Picture().PixelColor(0, 39), (Rgba{0, 0, 0, 255}));
        EXPECT_TRUE(Enabled(ID_EDIT_REDO));
        EXPECT_TRUE(Enabled(ID_MENU_REDO));
        QTest::keyClick(&frame_, redoKey.key(), redoKey.keyboardModifiers());
        EXPECT_EQ(document_.Picture().PixelColor(0, 39), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(document_.ModificationCount(), 1);
        EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    }
}

TEST_F(MainFrameTest, ClosingAsksUnlessUndoAndRedoCameBackToTheSavedPicture) {
    // Z: Ctrl+Z, Y: Ctrl+Y, after saving at the second of three steps.
    const struct {
        const char* keys;
        bool asks;
    } cases[] = {{"", false},   {"Z", true},     {"ZY", false},    {"Y", true},
                 {"YZ", false}, {"ZZYY", false}, {"ZZZYY", false}, {"ZZZY", true}};
    // The saved picture has two steps. Z leaves one and asks, ZY comes back to two and does not.
    // In ZZZYY the third Z finds nothing to undo, so the two Ys return to two steps; ZZZY ends at
    // one and asks.
    for (const auto& c : cases) {
        // A closed window cannot serve the next case, so each case gets its own document and
        // frame. The frame is declared second and therefore destroyed before the document it works
        // on.
        CMendoraDoc document(options_, dialogs_, recent_, QStringLiteral("Mendora"));
        CMainFrame frame(document, options_);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        CxImage picture;
        ASSERT_TRUE(picture.Create(30, 30, 24));
        document.OpenPicture(std::move(picture));
        frame.View().AttachImage(&document.Picture());
        for (int step = 1; step <= 3; ++step) {
            PaintSquare(document, 2 + step, {static_cast<std::uint8_t>(50 * step), 0, 0, 255});
        }
        // Undoing the third step before marking the picture as saved leaves steps on both sides of
        // the saved state, so that the keys can leave it either way.
        document.Undo();
        document.MarkSaved();
        frame.UpdateCommandStates();
        frame.activateWindow();
        for (const char* key = c.keys; *key != 0; ++key) {
            QTest::keyClick(&frame, *key == 'Z' ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
        }
        dialogs_.questions.clear();
        dialogs_.answers = {UserDialogs::Answer::No};
        // The answer No lets the window close in the cases that ask, so closing succeeds in both
        // kinds and the number of questions alone tells them apart.
        EXPECT_TRUE(frame.close());
        EXPECT_EQ(dialogs_.questions.size(), c.asks ? 1u : 0u) << c.keys;
    }
}

TEST_F(MainFrameTest, TheHistoryPanelNamesTheStepsAndJumpsToTheClickedOne) {
    EXPECT_TRUE(frame_.HistoryPanel().isHidden()); // as the options say
    EXPECT_EQ(frame_.HistoryPanel().windowTitle(), QStringLiteral("History"));
    const QList<QAction*> view = frame_.menuBar()->actions()[2]->menu()->actions();
    EXPECT_TRUE(view.contains(frame_.Action(ID_VIEW_HISTORY)));
    EXPECT_EQ(frame_.Action(ID_VIEW_HISTORY)->text(), QStringLiteral("&History"));
    Trigger(ID_VIEW_HISTORY);
    EXPECT_TRUE(Checked(ID_VIEW_HISTORY));

    OpenPicture(40, 40);
    // The first row names the opened file, so the document needs a path before the rows are read.
    document_.SetPathName(QStringLiteral("/pictures/sky.png"), false);
    for (int step = 1; step <= 3; ++step) {
        PaintSquare(document_, 3 * step, {static_cast<std::uint8_t>(60 * step), 0, 0, 255});
    }
    frame_.UpdateCommandStates();
    Trigger(ID_EDIT_UNDO);
    QListWidget& list = frame_.HistoryPanel().List();
    // One row for the opened picture and one for each of the three steps. With the last step
    // undone, row 2 is current and row 3 lies on the redo side.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Open: sky.png"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Stamp: 3 px"));
    EXPECT_EQ(list.currentRow(), 2);
    const QColor greyed = list.palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < 4; ++row) {
        // Only the undone step in row 3 is drawn in the greyed text colour.
        EXPECT_EQ(list.item(row)->foreground().color() == greyed, row == 3) << row;
    }

    // A row's number equals the count of steps done when it is current. The clicks go back two
    // steps, forward three and back two. Step n paints red as 60 * n, so rows 0, 3 and 1 must show
    // 0, 180 and 60.
    for (const int row : {0, 3, 1}) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(row)).center());
        EXPECT_EQ(document_.History().UndoCount(), row);
        EXPECT_EQ(document_.ModificationCount(), row);
        EXPECT_EQ(list.currentRow(), row);
        EXPECT_EQ(document_.Picture().PixelColor(0, 39).red, 60 * row);
        EXPECT_EQ(Enabled(ID_EDIT_REDO), row < 3) << row;
    }

    // Row 1 is current here, with one step to undo and two to redo. With no bytes to spend, the
    // history keeps just the newest step, so two rows remain: the state before that step and the
    // step itself. The first row no longer stands for the opened file, and its text says so.
    document_.History().SetByteBudget(0);
    PaintSquare(document_, 2, {1, 2, 3, 255}); // drops the oldest step, and the redo side
    frame_.UpdateCommandStates();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Oldest kept step"));
    EXPECT_EQ(list.currentRow(), 1);

    Trigger(ID_VIEW_HISTORY);
    EXPECT_TRUE(frame_.HistoryPanel().isHidden());
    // The panel is shown again before closing, so that the option, which started as hidden, must
    // have changed to true.
    Trigger(ID_VIEW_HISTORY);
    dialogs_.answers = {UserDialogs::Answer::No};
    EXPECT_TRUE(frame_.close());
    EXPECT_TRUE(options_.showHistory); // written back when the program ends
}

// View > Pixel Grid, reached by its keys (Alt+V, G), turns the grid off and on again; the
// option that is written back at the end follows.
TEST_F(MainFrameTest, ThePixelGridTogglesFromTheViewMenuByItsKeys) {
    const QList<QAction*> view = frame_.menuBar()->actions()[2]->menu()->actions();
    EXPECT_TRUE(view.contains(frame_.Action(ID_VIEW_PIXEL_GRID)));
    EXPECT_EQ(frame_.Action(ID_VIEW_PIXEL_GRID)->text(), QStringLiteral("Pixel &Grid"));
    OpenPicture(40, 30);
    frame_.View().SetZoom(8.0);
    // Two rounds, so that the second must undo the first, whichever way the grid starts.
    for (int i = 0; i < 2; ++i) {
        const bool before = frame_.View().IsPixelGridShown();
        frame_.activateWindow();
        QTest::keyClick(&frame_, Qt::Key_V, Qt::AltModifier);
        // Alt+V opens the menu as a popup, which may take a moment to appear. The G must go to the
        // popup and not to the frame, because the letter picks an entry only in the open menu.
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_G);
        QTRY_COMPARE(frame_.View().IsPixelGridShown(), !before);
        EXPECT_EQ(options_.pixelGrid, !before);
        EXPECT_EQ(Checked(ID_VIEW_PIXEL_GRID), !before);
    }
}

// The colour the view shows over picture pixel (x, y).
QColor Shown(CMendoraView& view, int x, int y) {
    // Goes from picture to display to client coordinates and reads the painted viewport, not the
    // document. That is how a test can see a picture shown in place of the current one.
    const ViewGeometry& geometry = view.Geometry();
    const Point client = geometry.DisplayToClient(geometry.ImageToDisplay({x, y}));
    return view.viewport()->grab().toImage().pixelColor(client.x, client.y);
}

TEST_F(MainFrameTest, BackslashHeldShowsThePictureAsOpenedAndChangesNothing) {
    const QColor black(0, 0, 0), red(200, 0, 0), green(0, 200, 0);
    // The first round keeps the whole history, so the key shows the picture as opened. In the
    // second the first step has been dropped, and the oldest state left is the one after the red
    // square.
    for (const bool dropped : {false, true}) {
        OpenPicture(40, 40);
        PaintSquare(document_, 6, {200, 0, 0, 255});
        if (dropped) {
            document_.History().SetByteBudget(0); // the next step drops the first
        }
        // Pixel (1, 1) lies in both squares and (4, 4) in the larger one alone. Now they are green
        // and red; as opened, both are black; after the first step, both are red.
        PaintSquare(document_, 3, {0, 200, 0, 255});
        // A copy, so that the document's picture can be compared pixel by pixel after the key has
        // been released.
        const CxImage now = document_.Picture();
        CMendoraView& view = frame_.View();
        view.setFocus();
        QTest::keyPress(&view, Qt::Key_Backslash);
        EXPECT_EQ(frame_.statusBar()->currentMessage(),
                  dropped ? QStringLiteral("Before (oldest kept step)") : QStringLiteral("Before"));
        EXPECT_EQ(Shown(view, 1, 1), dropped ? red : black);
        EXPECT_EQ(Shown(view, 4, 4), dropped ? red : black);
        // A held key repeats as releases and presses, which change nothing.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Backslash, {}, QString(), true);
        QApplication::sendEvent(&view, &repeat);
        EXPECT_TRUE(view.IsStandInShown());
        QTest::keyRelease(&view, Qt::Key_Backslash);
        EXPECT_FALSE(view.IsStandInShown());
        EXPECT_TRUE(frame_.statusBar()->currentMessage().isEmpty());
        EXPECT_EQ(Shown(view, 1, 1), green);
        EXPECT_EQ(Shown(view, 4, 4), red);
        EXPECT_TRUE(SamePixels(document_.Picture(), now));
        EXPECT_EQ(document_.ModificationCount(), 2);
        // Dropping a step shortens the history but not the count of modifications: two changes
        // stand, of which one can still be undone.
        EXPECT_EQ(document_.History().UndoCount(), dropped ? 1 : 2);
    }
}

TEST_F(MainFrameTest, ClosingTheWindowAsksTheDocument) {
    OpenPicture(40, 40);
    PaintSquare(document_, 5, {255, 0, 0, 255});
    dialogs_.answers = {UserDialogs::Answer::Cancel};
    // Cancel stops the close and leaves the changes unsaved, so the second attempt asks again and
    // No lets the window go.
    EXPECT_FALSE(frame_.close());
    EXPECT_TRUE(frame_.isVisible());
    dialogs_.answers = {UserDialogs::Answer::No};
    EXPECT_TRUE(frame_.close());
}

TEST_F(MainFrameTest, SaveAsByItsKeyThenClosingDoesNotAskAndUndoStillWorks) {
    OpenPicture(40, 40);
    PaintSquare(document_, 5, {255, 0, 0, 255});
    frame_.UpdateCommandStates();
    PictureFolder files;
    // Set before the key is pressed, because the save dialog is answered from this choice while
    // the command runs.
    dialogs_.saveChoice = FileDialogChoice{files.Path(QStringLiteral("saved.bmp")), 1};
    frame_.activateWindow();
    QTest::keyClick(&frame_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(files.Path(QStringLiteral("saved.bmp"))));
    EXPECT_EQ(frame_.windowTitle(), QStringLiteral("Mendora - saved.bmp"));
    // Saving must keep the undo steps: the picture counts as saved, which is why closing asks
    // nothing, yet the painted square can still be taken back.
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(frame_.close());
    EXPECT_TRUE(dialogs_.questions.empty());
}

TEST_F(MainFrameTest, CommandStringsGiveThePromptsAndTips) {
    EXPECT_EQ(frame_.Action(ID_FILE_OPEN)->statusTip(),
              QStringLiteral("Open an existing document"));
    EXPECT_EQ(frame_.Action(ID_FILE_OPEN)->toolTip(), QStringLiteral("Open (Ctrl+O)"));
    // Opening has separate actions for the toolbar and the menu; the menu's one carries no prompt
    // of its own.
    EXPECT_EQ(frame_.Action(ID_MENU_OPEN)->statusTip(), QString());
    EXPECT_EQ(frame_.Action(ID_FIT_IMAGE)->shortcut(),
              QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk));
    EXPECT_FALSE(frame_.Action(ID_FILE_OPEN)->icon().isNull());
}

TEST_F(MainFrameTest, RecentFilesAreOfferedAndChosenByIndex) {
    // The entry added last comes first in the menu, so two.png gets number 1 and one.png number 2.
    recent_.Add("/pictures/one.png");
    recent_.Add("/pictures/two.png");
    std::vector<int> chosen;
    frame_.SetRecentFiles(&recent_, [&chosen](int index) { chosen.push_back(index); });
    QList<QAction*> entries;
    for (QAction* action : frame_.menuBar()->actions().first()->menu()->actions()) {
        // Recent entries are told from the rest of the File menu by the command number in their
        // data. An action without data gives 0 and is passed over.
        if (action->data().toInt() >= ID_FILE_MRU_FILE1) {
            entries.append(action);
        }
    }
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&1 /pictures/two.png"));
    // The second entry is labelled 2 but reports index 1, since the callback counts from 0.
    entries[1]->trigger();
    EXPECT_EQ(chosen, std::vector<int>{1});
}

} // namespace
