/*
 * Checks that the stored tool, the panel's page and title, the checked command and the view's hand
 * mode and outline stay in step, whether a tool is chosen by key, button or menu. The panel tests
 * begin with the Wire tool already active, and those that change tools open a picture first,
 * because the commands are disabled without one. A tool's number serves at once as index into the
 * pages, commands and captions and as the value cast to ToolKind. The last tests build the whole
 * application anew in each round, against an ini file written into a temporary configuration
 * directory.
 */
#include "tests/gui/tools/tools_test_support.h"

#include "gui/app/mendora_app.h"
#include "gui/tools/inplace_slider_wnd.h"
#include "gui/tools/tool_hand_dlg.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using ToolsPanelTest = ToolsTest;

// Indexed by tool type, so the order must match PageOf and the ToolKind values Hand 0, Wire 1,
// Stamp 2.
const int kToolCommands[] = {ID_HAND_TOOL, ID_WIRE_TOOL, ID_STAMP_TOOL};

// The page of tool `type` (0 Hand, 1 Wire, 2 Stamp).
QWidget* PageOf(CToolsPanelDlg& panel, int type) {
    // The index is not checked: a type outside 0 to 2 would read past the array.
    QWidget* pages[] = {&panel.HandPage(), &panel.WirePage(), &panel.StampPage()};
    return pages[type];
}

// The body chooses no tool and opens no picture, so everything checked here comes from the
// fixture's set-up.
TEST_F(ToolsPanelTest, TheFirstUpdateOfTheViewChoosesTheWireTool) {
    EXPECT_EQ(options_.tool, ToolKind::Wire);
    EXPECT_TRUE(WirePage().isVisible());
    EXPECT_FALSE(Panel().HandPage().isVisible());
    EXPECT_FALSE(StampPage().isVisible());
    EXPECT_EQ(Panel().PageFrame().title(), QStringLiteral("Wire Tool"));
    EXPECT_TRUE(View().IsOutlineEnabled());
    EXPECT_FALSE(View().IsHandMode());
    EXPECT_EQ(View().GetOutlineSize(), 25);
    EXPECT_TRUE(Checked(ID_WIRE_TOOL));
}

// Builds a second document and frame of its own, because the fixture's window has the Wire tool
// chosen already.
TEST_F(ToolsPanelTest, BeforeAnyToolIsChosenNoPageShows) {
    COptions options("/home/someone/Documents");
    options.tool = ToolKind::None;
    CMendoraDoc document(options, dialogs_, recent_, QStringLiteral("Mendora"));
    CMainFrame frame(document, options);
    CToolsPanelDlg& panel = frame.ToolsPanelDialog();
    for (int type : {0, 1, 2}) {
        // This frame is not shown, so isVisible would be false for every page; isHidden asks about
        // the page itself.
        EXPECT_TRUE(PageOf(panel, type)->isHidden()) << type;
    }
    EXPECT_EQ(panel.PageFrame().title(), QString());
    for (int id : kToolCommands) {
        EXPECT_FALSE(frame.Action(id)->isChecked()) << id;
    }
}

TEST_F(ToolsPanelTest, ButtonsMenuAndTextsOfTheTools) {
    const struct {
        int id;
        const char* menuText;
        const char* tip;
        const char* prompt;
    } tools[] = {
        {ID_HAND_TOOL, "&Hand Tool", "Hand Tool (H)", "Hand Tool"},
        {ID_WIRE_TOOL, "&Wire Tool", "Wire Tool (W)", "Wire Tool"},
        {ID_STAMP_TOOL, "&Stamp Tool", "Stamp Tool (S)", "Stamp Tool"},
    };
    const QList<QAction*> menu = Panel().PopupMenu().actions();
    ASSERT_EQ(menu.size(), 3);
    // Starts below zero so that a first button standing at x = 0 still passes the comparison.
    int previousLeft = -1;
    for (std::size_t i = 0; i < std::size(tools); ++i) {
        QAction* action = frame_.Action(tools[i].id);
        ASSERT_NE(action, nullptr);
        // The menu and the buttons must hold the frame's own action, not a copy, so that enabling
        // or checking it shows in both places.
        EXPECT_EQ(menu[static_cast<int>(i)], action);
        EXPECT_EQ(action->text(), QString::fromLatin1(tools[i].menuText));
        EXPECT_EQ(action->toolTip(), QString::fromLatin1(tools[i].tip));
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(tools[i].prompt));
        EXPECT_FALSE(action->icon().isNull());
        // The buttons stand in a row: Hand, Wire, Stamp.
        QToolButton* button = Panel().ToolButton(tools[i].id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), action);
        EXPECT_GT(button->x(), previousLeft);
        previousLeft = button->x();
    }
    // An id that belongs to no tool yields null rather than some other button.
    EXPECT_EQ(Panel().ToolButton(ID_ZOOM_IN), nullptr);
    EXPECT_EQ(frame_.ToolsPanel().widget(), &Panel());

    // A right click into the panel brings up the tools' menu.
    const QPoint at = Panel().rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Panel().mapToGlobal(at));
    // sendEvent returns only after the handler has run, so the menu must open without waiting for
    // a choice; otherwise the check below would not be reached while it is up.
    QApplication::sendEvent(&Panel(), &click);
    EXPECT_TRUE(Panel().PopupMenu().isVisible());
    Panel().PopupMenu().hide();
}

TEST_F(ToolsPanelTest, WithoutAPictureTheToolsCannotBeChanged) {
    for (int id : kToolCommands) {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(Panel().ToolButton(id)->isEnabled()) << id;
    }
    for (int type : {0, 1, 2}) {
        EXPECT_FALSE(PageOf(Panel(), type)->isEnabled()) << type;
    }
    // W is left out: the Wire tool is active already, so that key could not show whether it was
    // ignored.
    for (Qt::Key key : {Qt::Key_H, Qt::Key_S}) {
        Key(key);
        EXPECT_EQ(options_.tool, ToolKind::Wire) << key;
    }
    QTest::mouseClick(Panel().ToolButton(ID_HAND_TOOL), Qt::LeftButton);
    Trigger(ID_STAMP_TOOL);
    EXPECT_EQ(options_.tool, ToolKind::Wire);
    EXPECT_TRUE(WirePage().isVisible());
    EXPECT_TRUE(View().IsOutlineEnabled());

    Open(WirePicture(40, 30, 20));
    for (int id : kToolCommands) {
        EXPECT_TRUE(Enabled(id)) << id;
    }
    EXPECT_TRUE(WirePage().isEnabled());
    document_.OnFileClose();
    // The document is closed directly, so the command states are refreshed before they are read.
    frame_.UpdateCommandStates();
    EXPECT_FALSE(Enabled(ID_STAMP_TOOL));
    EXPECT_FALSE(WirePage().isEnabled());
}

TEST_F(ToolsPanelTest, KeysAndButtonsChooseTheTools) {
    Open(WirePicture(40, 30, 20));
    const struct {
        // The tool expected after the step. Starting from Wire, the sequence 0, 2, 1, 2, 0, 1
        // never repeats the active tool, so each step has to make a real change.
        int type;
        std::function<void()> choose;
    } steps[] = {
        {0, [this] { Key(Qt::Key_H); }},
        {2, [this] { Key(Qt::Key_S); }},
        {1, [this] { Key(Qt::Key_W); }},
        {2, [this] { QTest::mouseClick(Panel().ToolButton(ID_STAMP_TOOL), Qt::LeftButton); }},
        {0, [this] { Panel().PopupMenu().actions().at(0)->trigger(); }},
        {1, [this] { QTest::mouseClick(Panel().ToolButton(ID_WIRE_TOOL), Qt::LeftButton); }},
    };
    const char* captions[] = {"Hand Tool", "Wire Tool", "Stamp Tool"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const int type = steps[i].type;
        steps[i].choose();
        EXPECT_EQ(options_.tool, static_cast<ToolKind>(type)) << i;
        // Checks all three tools, so that a page or a check mark left behind by the previous tool
        // is noticed too.
        for (int other : {0, 1, 2}) {
            EXPECT_EQ(PageOf(Panel(), other)->isVisible(), other == type) << i;
            EXPECT_EQ(Checked(kToolCommands[other]), other == type) << i;
        }
        EXPECT_EQ(Panel().PageFrame().title(), QString::fromLatin1(captions[type])) << i;
        EXPECT_EQ(View().IsHandMode(), type == 0) << i;
        EXPECT_EQ(View().IsOutlineEnabled(), type != 0) << i;
    }
}

TEST_F(ToolsPanelTest, TheButtonOfTheActiveToolChangesNothing) {
    Open(WirePicture(40, 30, 20));
    // Left as they are unless the command is applied again.
    View().SetOutlineSize(31);
    // Applying the Wire tool again would hand the view its page's size and replace the 31, so an
    // unchanged 31 shows that the click was ignored.
    QTest::mouseClick(Panel().ToolButton(ID_WIRE_TOOL), Qt::LeftButton);
    EXPECT_EQ(options_.tool, ToolKind::Wire);
    EXPECT_TRUE(Checked(ID_WIRE_TOOL));
    EXPECT_TRUE(WirePage().isVisible());
    EXPECT_EQ(View().GetOutlineSize(), 31);

    Key(Qt::Key_H);
    // Hand mode is switched off behind the panel's back as a marker: applying the Hand tool again,
    // by button or by key, would switch it back on.
    View().SetHandMode(false);
    QTest::mouseClick(Panel().ToolButton(ID_HAND_TOOL), Qt::LeftButton);
    Key(Qt::Key_H);
    EXPECT_EQ(options_.tool, ToolKind::Hand);
    EXPECT_TRUE(Checked(ID_HAND_TOOL));
    EXPECT_TRUE(Panel().HandPage().isVisible());
    EXPECT_FALSE(View().IsHandMode());
}

TEST_F(ToolsPanelTest, EachPageKeepsItsSizeAcrossToolChanges) {
    Open(WirePicture(200, 150, 100));
    MoveTo(100, 75);
    Wheel(120);
    // One wheel notch of 120 adds 2 to the starting size of 25; the three notches on the Stamp
    // page below give 25 + 3 * 2 = 31.
    EXPECT_EQ(View().GetOutlineSize(), 27);
    Key(Qt::Key_S);
    EXPECT_TRUE(View().IsOutlineEnabled());
    EXPECT_EQ(View().GetOutlineSize(), 25);
    for (int i = 0; i < 3; ++i) {
        Wheel(120);
    }
    EXPECT_EQ(View().GetOutlineSize(), 31);
    Key(Qt::Key_H);
    Key(Qt::Key_W);
    EXPECT_EQ(View().GetOutlineSize(), 27);
    // The page holds the size itself, which is how it survives the time another tool is active.
    EXPECT_EQ(WirePage().ToolSize(), 27);
    Key(Qt::Key_S);
    EXPECT_EQ(View().GetOutlineSize(), 31);

    // Each page hands the view its own range: 11..101 for the Stamp, 5..51 for the Wire.
    View().SetOutlineSize(101);
    // Sizes set on the view directly do not reach the page, so the Stamp page still holds 31 and
    // gives it back at the end.
    EXPECT_EQ(View().GetOutlineSize(), 101);
    Key(Qt::Key_W);
    View().SetOutlineSize(53);
    // 53 lies above the Wire range and is ignored, not cut down to 51; the lower bound 5 is
    // accepted.
    EXPECT_EQ(View().GetOutlineSize(), 27);
    View().SetOutlineSize(5);
    EXPECT_EQ(View().GetOutlineSize(), 5);
    Key(Qt::Key_S);
    EXPECT_EQ(View().GetOutlineSize(), 31);
}

// At any window height each page's texts are laid out whole, and the page scrolls to show
// every line of its last one inside the panel.
TEST_F(ToolsPanelTest, EachPagesTextShowsWholeAtAnyWindowHeight) {
    Open(WirePicture(40, 30, 20));
    // The frame sits in the scroll area's viewport.
    auto* pageScroll =
        qobject_cast<QScrollArea*>(Panel().PageFrame().parentWidget()->parentWidget());
    // The cast gives null if the frame gets another parent in between, and the test stops here
    // instead of using it.
    ASSERT_NE(pageScroll, nullptr);
    for (const int windowHeight : {700, 400}) {
        frame_.resize(900, windowHeight);
        for (const Qt::Key key : {Qt::Key_W, Qt::Key_S}) {
            Key(key);
            // Lets the layout settle after the resize and the page change, since the sizes and
            // positions below are read from it.
            QApplication::processEvents();
            QWidget* page = key == Qt::Key_W ? static_cast<QWidget*>(&WirePage()) : &StampPage();
            const QList<QLabel*> labels = page->findChildren<QLabel*>();
            ASSERT_FALSE(labels.empty());
            QLabel* text = labels.back();
            // A label lower than the height its text needs at its present width would cut off
            // lines.
            EXPECT_GE(text->height(), text->heightForWidth(text->width()))
                << windowHeight << " " << key;
            // Brought into the page frame's coordinates so that the two rectangles can be
            // compared.
            const QRect inFrame(text->mapTo(&Panel().PageFrame(), QPoint(0, 0)), text->size());
            EXPECT_TRUE(Panel().PageFrame().contentsRect().contains(inFrame)) << key;
            pageScroll->ensureWidgetVisible(text, 0, 0);
            // Taken only after scrolling, because scrolling moves the label within the viewport.
            const QRect shown(text->mapTo(pageScroll->viewport(), QPoint(0, 0)), text->size());
            EXPECT_TRUE(pageScroll->viewport()->rect().contains(shown))
                << windowHeight << " " << key;
        }
    }
}

// The program as it starts, with settings that name each tool in turn.
class ToolsStartTest : public testing::Test {
protected:
    // Points the settings at the temporary directory before a test creates the application, so
    // that the user's own settings are neither read nor changed. The old value is kept for the
    // destructor.
    ToolsStartTest() {
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    ~ToolsStartTest() override { qputenv("XDG_CONFIG_HOME", oldConfig_); }

    QTemporaryDir config_;
    QByteArray oldConfig_;
};

TEST_F(ToolsStartTest, TheProgramStartsWithTheWireToolWhateverTheSettingsSay) {
    // The three valid tool numbers, then one above and one below the range.
    for (const char* stored : {"0", "1", "2", "7", "-1"}) {
        ASSERT_TRUE(QDir(config_.path()).mkpath(QStringLiteral("Mendora")));
        QFile ini(config_.filePath(QStringLiteral("Mendora/Mendora.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Starting from a QByteArray makes the + join text; two plain character pointers cannot be
        // added.
        ini.write(QByteArray("[ToolPanelOptions]\nToolType=") + stored + "\n");
        // Closing writes out the buffered text, which must be on disk before the application reads
        // it.
        ini.close();
        ScriptedDialogs dialogs;
        // Declared after dialogs and therefore destroyed before it at the end of each round, as
        // the application is handed a reference to it.
        auto app = std::make_unique<CMendoraApp>(dialogs);
        ASSERT_TRUE(app->InitInstance({QStringLiteral("mendora")}));
        CMainFrame& frame = *app->MainFrame();
        EXPECT_EQ(app->Options().tool, ToolKind::Wire) << stored;
        EXPECT_TRUE(frame.ToolsPanelDialog().WirePage().isVisible()) << stored;
        EXPECT_EQ(frame.ToolsPanelDialog().PageFrame().title(), QStringLiteral("Wire Tool"))
            << stored;
        EXPECT_TRUE(frame.View().IsOutlineEnabled()) << stored;
        EXPECT_FALSE(frame.View().IsHandMode()) << stored;
    }
}

TEST_F(ToolsStartTest, TheWirePagesBoxesStartAsTheSettingsSay) {
    for (const bool refined : {false, true}) {
        ASSERT_TRUE(QDir(config_.path()).mkpath(QStringLiteral("Mendora")));
        QFile ini(config_.filePath(QStringLiteral("Mendora/Mendora.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each round names only one of the two settings. The box of the other must start
        // unchecked, so boxes tied to each other's setting would fail in both rounds.
        ini.write(refined ? "[ToolPanelOptions]\nIsWireRefined=1\n"
                          : "[ToolPanelOptions]\nIsShowWireDetection=1\n");
        ini.close();
        ScriptedDialogs dialogs;
        auto app = std::make_unique<CMendoraApp>(dialogs);
        ASSERT_TRUE(app->InitInstance({QStringLiteral("mendora")}));
        const CToolWireDlg& page = app->MainFrame()->ToolsPanelDialog().WirePage();
        EXPECT_EQ(page.RefinedBox().isChecked(), refined);
        EXPECT_EQ(page.ShowDetectionBox().isChecked(), !refined);
    }
}

} // namespace
