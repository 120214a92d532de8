#include "tests/gui/tools/tools_test_support.h"

#include "gui/tools/inplace_slider_wnd.h"

#include <QCheckBox>

#include <functional>

namespace {

// The Stamp tool chosen on a picture where every pixel differs from its neighbours.
class StampTest : public ToolsTest {
protected:
    void SetUp() override {
        Open(NamedPicture(200, 150));
        Key(Qt::Key_S);
        ASSERT_EQ(options_.tool, ToolKind::Stamp);
        original_ = Picture();
    }

    // The first click, on (x, y).
    void ChooseTarget(int x, int y) {
        Press(x, y);
        Release();
        ASSERT_EQ(StampPage().CurrentState(), StampTool::State::ChoosingPattern);
    }

    CxImage original_;
};

TEST_F(StampTest, ASecondClickWithoutAMoveStillRecordsAStep) {
    ChooseTarget(100, 75);
    EXPECT_EQ(View().GetOutlineSize(), 25);
    View().SetOutlineSize(31);
    EXPECT_EQ(View().GetOutlineSize(), 25) << "locked between the clicks";
    PressHere();
    Release();
    EXPECT_EQ(StampPage().CurrentState(), StampTool::State::ChoosingTarget);
    EXPECT_TRUE(SamePixels(Picture(), original_));
    EXPECT_EQ(document_.ModificationCount(), 1);
    EXPECT_EQ(document_.History().StepCount(), 1);
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    View().SetOutlineSize(31);
    EXPECT_EQ(View().GetOutlineSize(), 31) << "unlocked after the commit";
}

// The pattern is cut from the picture as it stood before the first click, also where it
// overlaps the target square, which already shows an earlier preview.
TEST_F(StampTest, APatternNearTheTargetShowsThePictureAsBeforeTheFirstClick) {
    StampPage().ColourCorrectionBox().setChecked(false);
    ChooseTarget(100, 75);
    MoveTo(140, 75);
    MoveTo(110, 80);
    const int radius = 12;
    for (int dy = -16; dy <= 16; ++dy) {
        for (int dx = -16; dx <= 16; ++dx) {
            const bool inDisc = dx * dx + dy * dy <= radius * radius;
            const Rgba expected = inDisc ? Named(110 + dx, 80 + dy) : Named(100 + dx, 75 + dy);
            ASSERT_EQ(At(Picture(), 100 + dx, 75 + dy), expected) << dx << "," << dy;
        }
    }
    // The box is read at every preview.
    StampPage().ColourCorrectionBox().setChecked(true);
    MoveTo(111, 80);
    MoveTo(110, 80);
    EXPECT_NE(At(Picture(), 100, 75), Named(110, 80));

    PressHere();
    Release();
    EXPECT_EQ(document_.ModificationCount(), 1);
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(SamePixels(Picture(), original_));
}

TEST_F(StampTest, EscAfterSeveralPreviewsRestoresTheTargetExactly) {
    ChooseTarget(100, 75);
    for (const QPoint& p : {QPoint(150, 40), QPoint(30, 120), QPoint(105, 70), QPoint(3, 2)}) {
        MoveTo(p.x(), p.y());
    }
    ASSERT_FALSE(SamePixels(Picture(), original_));
    SettleRepaints();
    PaintRecorder paints(Viewport());
    Key(Qt::Key_Escape);
    SettleRepaints();
    EXPECT_TRUE(SamePixels(Picture(), original_));
    EXPECT_EQ(StampPage().CurrentState(), StampTool::State::ChoosingTarget);
    EXPECT_EQ(document_.ModificationCount(), 0);
    EXPECT_EQ(document_.History().RecordCount(), 0);
    // R = 25 / 2 + 16 around the target.
    const QRect target(ClientOf(100 - 28, 75 - 28), ClientOf(100 + 28, 75 + 28));
    EXPECT_TRUE(paints.painted.contains(ClientOf(100, 75)));
    EXPECT_TRUE(target.contains(paints.painted.boundingRect()));
    View().SetOutlineSize(31);
    EXPECT_EQ(View().GetOutlineSize(), 31) << "unlocked";

    // Esc with no stamp pending does nothing.
    MoveTo(50, 50);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(SamePixels(Picture(), original_));
}

TEST_F(StampTest, BetweenTheClicksTheWheelIsIgnoredAndTheSliderLeavesTheOutline) {
    ChooseTarget(100, 75);
    Wheel(120);
    Wheel(&StampPage(), 120);
    EXPECT_EQ(StampPage().Slider().value(), 12);
    EXPECT_EQ(StampPage().SizeLabel().text(), QStringLiteral("Size: 25 px"));
    EXPECT_EQ(View().GetOutlineSize(), 25);

    StampPage().Slider().setValue(15);
    EXPECT_EQ(StampPage().SizeLabel().text(), QStringLiteral("Size: 31 px"));
    EXPECT_EQ(StampPage().ToolSize(), 31);
    EXPECT_EQ(View().GetOutlineSize(), 25);

    // After the commit the wheel works again, within 11..101.
    PressHere();
    Release();
    StampPage().Slider().setValue(5);
    EXPECT_EQ(View().GetOutlineSize(), 11);
    Wheel(-120);
    EXPECT_EQ(StampPage().Slider().value(), 5);
    EXPECT_EQ(View().GetOutlineSize(), 11);
    Wheel(120);
    EXPECT_EQ(StampPage().Slider().value(), 6);
    EXPECT_EQ(StampPage().SizeLabel().text(), QStringLiteral("Size: 13 px"));
    EXPECT_EQ(View().GetOutlineSize(), 13);
}

// A stamp left pending would keep its preview without an undo record, its saved square would
// land in the next picture or its preview in a file, and the outline would stay locked at the
// Stamp's size.
TEST_F(StampTest, AToolChangeAnOpenACloseOrASaveTakesBackAPendingStamp) {
    PictureFolder files;
    const QString other = files.Picture(QStringLiteral("other.png"), 90, 70);
    const struct {
        const char* name;
        std::function<void()> action;
        bool pictureStays;
        int outlineSize; // after the action; 0: not checked
    } cases[] = {
        {"Wire key", [this] { Key(Qt::Key_W); }, true, 25},
        {"Hand button",
         [this] { QTest::mouseClick(Panel().ToolButton(ID_HAND_TOOL), Qt::LeftButton); }, true, 27},
        {"open", [this, &other] { ASSERT_TRUE(document_.OnOpenDocument(other)); }, false, 0},
        {"close", [this] { Trigger(ID_FILE_CLOSE); }, false, 0},
        // The file gets the picture without the preview, and the picture counts as saved.
        {"Save As",
         [this, &files] {
             dialogs_.saveChoice = FileDialogChoice{files.Path(QStringLiteral("saved.bmp")), 0};
             Trigger(ID_FILE_SAVE_AS);
             CxImage saved;
             ASSERT_TRUE(saved.LoadFile(files.Path(QStringLiteral("saved.bmp")).toStdString()));
             EXPECT_TRUE(SamePixels(saved, original_));
             EXPECT_FALSE(document_.DiffersFromFile());
         },
         true, 27},
    };
    for (const auto& c : cases) {
        Open(NamedPicture(200, 150));
        original_ = Picture();
        Trigger(ID_WIRE_TOOL);
        Trigger(ID_STAMP_TOOL);
        ASSERT_EQ(options_.tool, ToolKind::Stamp) << c.name;
        StampPage().Slider().setValue(13);
        ASSERT_EQ(View().GetOutlineSize(), 27) << c.name;
        ChooseTarget(100, 75);
        MoveTo(140, 40);
        ASSERT_FALSE(SamePixels(Picture(), original_)) << c.name;

        c.action();
        EXPECT_EQ(StampPage().CurrentState(), StampTool::State::ChoosingTarget) << c.name;
        EXPECT_EQ(document_.History().RecordCount(), 0) << c.name;
        EXPECT_EQ(document_.ModificationCount(), 0) << c.name;
        if (c.pictureStays) {
            EXPECT_TRUE(SamePixels(Picture(), original_)) << c.name;
        }
        if (c.outlineSize != 0) {
            EXPECT_EQ(View().GetOutlineSize(), c.outlineSize) << c.name;
        }
        View().SetOutlineSize(21);
        EXPECT_EQ(View().GetOutlineSize(), 21) << c.name << ": unlocked";
    }
}

// Undo and Redo with a stamp pending take the stamp back first: otherwise its saved square,
// cut before the command, would bring the old pixels back at the commit or at Esc.
TEST_F(StampTest, UndoAndRedoTakeBackAPendingStampAndThenGoOneStep) {
    for (const int command : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
        Open(WirePicture(200, 150, 100));
        original_ = Picture();
        Trigger(ID_WIRE_TOOL);
        Stroke({{100, 60}, {100, 75}, {100, 90}});
        ASSERT_EQ(document_.ModificationCount(), 1);
        const CxImage stroked = Picture();
        if (command == ID_EDIT_REDO) {
            Trigger(ID_EDIT_UNDO);
        }
        Trigger(ID_STAMP_TOOL);
        ChooseTarget(100, 75);
        MoveTo(150, 75);
        Trigger(command);
        const bool undo = command == ID_EDIT_UNDO;
        EXPECT_EQ(StampPage().CurrentState(), StampTool::State::ChoosingTarget) << undo;
        EXPECT_TRUE(SamePixels(Picture(), undo ? original_ : stroked)) << undo;
        EXPECT_EQ(document_.ModificationCount(), undo ? 0 : 1);
        EXPECT_EQ(document_.History().UndoCount(), undo ? 0 : 1);
        Key(Qt::Key_Escape);
        EXPECT_TRUE(SamePixels(Picture(), undo ? original_ : stroked)) << undo;
    }
}

} // namespace
