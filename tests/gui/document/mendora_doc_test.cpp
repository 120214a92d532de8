/*
 * Drives a document through opening, closing, undoing and discarding, and checks what reaches the
 * view, the main window, the recent files and the options. Scripted answers go into dialogs_
 * before the call that asks, and the questions and messages are read back after it. A question
 * with no answer queued fails the test, so an empty queue also proves that nothing was asked.
 * Unsaved work comes from PaintSquare, which records one history step and raises the modification
 * count by one, or in one test from the stamp tool.
 */
#include "tests/gui/document/document_test_support.h"

#include "tools/stamp_tool.h"

#include <QFileInfo>

#include <utility>

namespace {

class MendoraDocTest : public DocumentTest {
protected:
    // False stands for a cancelled question as well as for a file that fails to load, so tests
    // that need the picture assert on the result.
    bool Open(const QString& path) { return document_.OnOpenDocument(path); }
};

TEST_F(MendoraDocTest, OpeningShowsThePictureAndNamesItInTheCaption) {
    const QString path = files_.Picture(QStringLiteral("first.png"), 64, 48);
    ASSERT_TRUE(Open(path));
    // The view is expected to point at the document's own picture, not at a copy. A failed load
    // turns this pointer to null.
    EXPECT_EQ(view_.GetImage(), &document_.Picture());
    EXPECT_TRUE(view_.HasImage());
    EXPECT_EQ(document_.Picture().Width(), 64);
    EXPECT_EQ(document_.PathName(), path);
    EXPECT_EQ(document_.Title(), QStringLiteral("first.png"));
    EXPECT_EQ(frame_.caption, QStringLiteral("Mendora - first.png"));
    EXPECT_EQ(frame_.imageInfoUpdates, 1);
    EXPECT_EQ(recent_.Entries(), std::vector<std::string>{path.toStdString()});
    EXPECT_FALSE(document_.CanUndo());
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(MendoraDocTest, ASecondOpenAsksAboutTheFirstFileAndNoOpensTheNewOne) {
    ASSERT_TRUE(Open(files_.Picture(QStringLiteral("first.png"), 40, 40)));
    PaintSquare(document_, 5, {255, 0, 0, 255});
    PaintSquare(document_, 7, {0, 255, 0, 255});
    ASSERT_EQ(document_.ModificationCount(), 2);

    dialogs_.answers = {UserDialogs::Answer::No};
    ASSERT_TRUE(Open(files_.Picture(QStringLiteral("second.png"), 30, 20)));
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    // The doubled quotation marks are part of the expected text, here and in the prompt for a
    // picture without a path.
    EXPECT_EQ(dialogs_.questions[0],
              QStringLiteral("Save changes to the \"\"first.png\"\" before closing?"));
    // Answering No drops both steps: the count goes from 2 to 0 and the history is emptied, so no
    // undo can put pixels of the first file into the second.
    EXPECT_EQ(document_.ModificationCount(), 0);
    EXPECT_EQ(document_.History().RecordCount(), 0);
    EXPECT_EQ(document_.Picture().Width(), 30);
    EXPECT_EQ(frame_.caption, QStringLiteral("Mendora - second.png"));
}

TEST_F(MendoraDocTest, CancelOrACancelledSaveKeepsThePicture) {
    // Yes leads to the save dialog, which the user cancels here.
    for (UserDialogs::Answer answer : {UserDialogs::Answer::Cancel, UserDialogs::Answer::Yes}) {
        const QString first = files_.Picture(QStringLiteral("first.png"), 40, 40);
        ASSERT_TRUE(Open(first));
        PaintSquare(document_, 5, {255, 0, 0, 255});
        dialogs_.answers = {answer};
        EXPECT_FALSE(Open(files_.Picture(QStringLiteral("second.png"), 30, 20)));
        EXPECT_EQ(document_.PathName(), first);
        EXPECT_EQ(document_.Picture().Width(), 40);
        EXPECT_EQ(document_.ModificationCount(), 1);
        // The requests add up over both passes, so Cancel has to run first: it expects 0 requests,
        // and Yes then expects 1.
        EXPECT_EQ(dialogs_.saveRequests.size(), answer == UserDialogs::Answer::Yes ? 1u : 0u);
        // The refused open leaves the count at 1. Clearing it lets the next pass open first.png
        // without a question, for which no answer would be queued.
        document_.MarkModified(false);
    }
}

TEST_F(MendoraDocTest, TheWholePathWhenTheOptionSaysSo) {
    options_.showFullPath = true;
    const QString path = files_.Picture(QStringLiteral("full.png"), 8, 8);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(frame_.caption, QStringLiteral("Mendora - ") + path);
    EXPECT_EQ(document_.DisplayName(path), path);
    EXPECT_EQ(document_.DisplayName(QString()), QStringLiteral("No File"));
}

TEST_F(MendoraDocTest, APictureWithoutAPathIsNoFileInThePrompt) {
    CxImage blank;
    ASSERT_TRUE(blank.Create(10, 10, 24));
    // No path comes with this picture, so the prompt falls back to the name that DisplayName gives
    // for an empty path.
    document_.OpenPicture(std::move(blank));
    PaintSquare(document_, 3, {1, 2, 3, 255});
    dialogs_.answers = {UserDialogs::Answer::Cancel};
    document_.OnFileClose();
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_EQ(dialogs_.questions[0],
              QStringLiteral("Save changes to the \"\"No File\"\" before closing?"));
    EXPECT_TRUE(document_.Picture().HasPixels());
}

TEST_F(MendoraDocTest, AFailedLoadClearsTheViewAndKeepsThePath) {
    const QString good = files_.Picture(QStringLiteral("good.png"), 20, 20);
    ASSERT_TRUE(Open(good));
    // This file exists and can be read but holds no image, so the load fails at decoding, when the
    // old picture is already given up. Path and recent files still name good.png.
    EXPECT_FALSE(Open(files_.NoPicture(QStringLiteral("bad.png"))));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0],
              QStringLiteral("Can't open file \"bad.png\" or unknown format::"));
    EXPECT_FALSE(document_.Picture().HasPixels());
    EXPECT_EQ(view_.GetImage(), nullptr); // which keeps Save As disabled
    EXPECT_FALSE(view_.HasImage());
    EXPECT_EQ(document_.PathName(), good);
    EXPECT_EQ(frame_.caption, QStringLiteral("Mendora"));
    EXPECT_EQ(frame_.paneClears, 1);
    EXPECT_EQ(recent_.Size(), 1u);
}

TEST_F(MendoraDocTest, AFileThatCannotBeOpenedNamesTheReasonAndChangesNothing) {
    const QString good = files_.Picture(QStringLiteral("good.png"), 20, 20);
    ASSERT_TRUE(Open(good));
    const QString missing = files_.Path(QStringLiteral("missing.png"));
    // Here the file cannot even be opened. Unlike with an undecodable file, the picture in the
    // view stays, and so does its path.
    EXPECT_FALSE(Open(missing));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].contains(missing)) << dialogs_.messages[0].toStdString();
    EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("No such file")))
        << dialogs_.messages[0].toStdString();
    EXPECT_TRUE(view_.HasImage());
    EXPECT_EQ(document_.PathName(), good);
}

TEST_F(MendoraDocTest, TheOpenCommandAsksWithTheRememberedFormatAndFolder) {
    options_.openFormat = 4; // PNG, the fifth row
    options_.lastOpenFolder = "/some/where/";
    const QString path = files_.Picture(QStringLiteral("chosen.png"), 12, 12);
    dialogs_.openChoice = FileDialogChoice{path, 3}; // the JPG row
    document_.OnFileOpen();
    ASSERT_EQ(dialogs_.openRequests.size(), 1u);
    const FileDialogRequest& request = dialogs_.openRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Open Image File"));
    EXPECT_EQ(request.filters.size(), 9);
    // The open format is the zero-based row of the filter list, used as it is: the stored 4
    // preselects row 4, and the chosen row 3 is stored as 3.
    EXPECT_EQ(request.filterIndex, 4);
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("png"));
    EXPECT_EQ(request.folder, QStringLiteral("/some/where/"));
    EXPECT_EQ(options_.openFormat, 3);
    // absolutePath returns the folder without a closing slash, while the stored folder carries
    // one.
    EXPECT_EQ(options_.lastOpenFolder, QFileInfo(path).absolutePath().toStdString() + "/");
    EXPECT_TRUE(view_.HasImage());
}

TEST_F(MendoraDocTest, TheOpenDialogDefaultsAndAFailedOpenKeepsTheFolder) {
    options_.openFormat = 99; // no such format: the first row, no extension
    options_.lastOpenFolder = "/some/where/";
    // A chosen file that does not decode separates the two settings: the row is remembered even
    // so, the folder only after a successful open.
    dialogs_.openChoice = FileDialogChoice{files_.NoPicture(QStringLiteral("x.png")), 1};
    document_.OnFileOpen();
    ASSERT_EQ(dialogs_.openRequests.size(), 1u);
    EXPECT_EQ(dialogs_.openRequests[0].filterIndex, 0);
    EXPECT_EQ(dialogs_.openRequests[0].defaultSuffix, QString());
    EXPECT_EQ(options_.openFormat, 1); // whatever the open does
    EXPECT_EQ(options_.lastOpenFolder, "/some/where/");

    dialogs_.openChoice.reset(); // cancelled: nothing changes
    options_.openFormat = -1;
    document_.OnFileOpen();
    // Values outside the list are not all treated alike: 99 gave no suffix, -1 gives bmp. The
    // request is read with back() because the first one is still in the list.
    EXPECT_EQ(dialogs_.openRequests.back().defaultSuffix, QStringLiteral("bmp"));
    EXPECT_EQ(options_.openFormat, -1);
}

TEST_F(MendoraDocTest, UndoAfterAStampCommitRestoresTheWholeSquare) {
    const QString path = files_.Picture(QStringLiteral("stamp.png"), 120, 100, Qt::white);
    ASSERT_TRUE(Open(path));
    for (int y = 0; y < 100; ++y) { // a pattern that differs from the target
        for (int x = 60; x < 120; ++x) {
            // Red equals the column number, so the pixel at x = 90 is {90, 0, 0}, while the
            // columns below 60 stay white. Pixels put back in the wrong column would differ from
            // the copy.
            document_.Picture().SetPixel(x, y, {static_cast<std::uint8_t>(x), 0, 0, 255});
        }
    }
    // The pattern is written past the history and is no undo step. The copy is taken after it, as
    // the state that a single undo has to reach.
    document_.RefreshStrokeBase();
    const CxImage before = document_.Picture();
    StampTool tool(document_);
    tool.OnToolButtonDown({30, 50}, 25);
    tool.OnToolMouseMove({90, 50}, false);
    tool.OnToolButtonDown({90, 50}, 25);
    ASSERT_TRUE(document_.CanUndo());

    document_.OnEditUndo();
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 120; ++x) {
            // ASSERT leaves the test at the first wrong pixel; EXPECT could print up to 12000
            // failures for this 120 x 100 picture.
            ASSERT_EQ(document_.Picture().PixelColor(x, y), before.PixelColor(x, y))
                << x << "," << y;
        }
    }
    EXPECT_EQ(document_.ModificationCount(), 0);
    EXPECT_FALSE(document_.CanUndo());
}

TEST_F(MendoraDocTest, UndoIsEnabledByTheStepsHeldNotByTheCount) {
    ASSERT_TRUE(Open(files_.Picture(QStringLiteral("a.png"), 16, 16)));
    document_.History().SetByteBudget(0); // keeps only the newest step
    PaintSquare(document_, 4, {9, 9, 9, 255});
    PaintSquare(document_, 4, {8, 8, 8, 255});
    ASSERT_EQ(document_.ModificationCount(), 2);
    EXPECT_TRUE(document_.CanUndo());
    document_.OnEditUndo();
    // Two steps were counted but the budget kept one, so a single undo brings the count from 2 to
    // 1 and uses up the history. A CanUndo that tested the count for being above zero would
    // wrongly offer another undo.
    EXPECT_EQ(document_.ModificationCount(), 1);
    EXPECT_FALSE(document_.CanUndo());
}

TEST_F(MendoraDocTest, OpenNewAndCloseLeaveNothingToRedo) {
    const QString path = files_.Picture(QStringLiteral("r.png"), 16, 16);
    // Each command meets the same state: a file opened, one step made and undone, so that a redo
    // is waiting. The commands must drop that redo, or it would paint the old square into whatever
    // picture comes next.
    const std::function<void()> commands[] = {
        [&] { Open(path); },
        [&] { document_.OnNewDocument(); },
        [&] { document_.OnFileClose(); },
    };
    for (const auto& command : commands) {
        ASSERT_TRUE(Open(path));
        PaintSquare(document_, 4, {9, 9, 9, 255});
        document_.OnEditUndo();
        ASSERT_TRUE(document_.CanRedo());
        command();
        EXPECT_FALSE(document_.CanRedo());
        EXPECT_EQ(document_.History().StepCount(), 0);
        EXPECT_TRUE(dialogs_.questions.empty()); // undone back to the file: nothing to ask
    }
}

TEST_F(MendoraDocTest, CloseEmptiesTheDocumentKeepsThePathAndClearsThePanes) {
    const QString path = files_.Picture(QStringLiteral("c.png"), 16, 16);
    ASSERT_TRUE(Open(path));
    PaintSquare(document_, 4, {9, 9, 9, 255});
    dialogs_.answers = {UserDialogs::Answer::No};
    document_.OnFileClose();
    EXPECT_FALSE(document_.Picture().HasPixels());
    EXPECT_FALSE(view_.HasImage());
    EXPECT_FALSE(document_.CanUndo());
    EXPECT_EQ(document_.PathName(), path);
    EXPECT_EQ(frame_.paneClears, 1);
    EXPECT_EQ(frame_.caption, QStringLiteral("Mendora"));
    document_.OnFileClose(); // nothing to lose: no question
    // The count of questions is still the one from the first close, which shows that the second
    // close asked nothing.
    EXPECT_EQ(dialogs_.questions.size(), 1u);
}

TEST_F(MendoraDocTest, NoQuestionWhileThePictureIsAsItsFileHolds) {
    ASSERT_TRUE(Open(files_.Picture(QStringLiteral("s.png"), 16, 16)));
    PaintSquare(document_, 4, {9, 9, 9, 255});
    document_.MarkSaved();
    // Saving makes the state with one step done the one that matches the file. No answer is
    // queued, so a question here would fail the test, yet the step itself can still be undone.
    EXPECT_TRUE(document_.ConfirmDiscard());
    EXPECT_TRUE(document_.CanUndo());
    // The undo now leads away from the saved state, so the picture differs from its file although
    // no step is left applied, and the question comes back.
    document_.OnEditUndo();
    dialogs_.answers = {UserDialogs::Answer::Cancel};
    EXPECT_FALSE(document_.ConfirmDiscard());
}

TEST_F(MendoraDocTest, FittingOnOpen) {
    options_.fitImageWhenOpened = true;
    // The view gets its size before the open, since the fit depends on it: 200/800 and 150/600
    // both give 0.25, well below the 1.0 checked for.
    view_.resize(200, 150);
    view_.show();
    ASSERT_TRUE(Open(files_.Picture(QStringLiteral("big.png"), 800, 600)));
    EXPECT_LT(view_.GetZoom(), 1.0);
    // A widget whose updates stay disabled no longer repaints, so they have to be on when the open
    // returns.
    EXPECT_TRUE(view_.updatesEnabled());
}

} // namespace
