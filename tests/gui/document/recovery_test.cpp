#include "tests/gui/document/document_test_support.h"
#include "tests/support/pictures.h"
#include "tools/stamp_tool.h"
#include "tools/wire_tool.h"

#include <QDir>
#include <QPainter>

#include <memory>

namespace {

// A gray picture with a dark wire across it, as a file.
QString WiredPicture(PictureFolder& files, const QString& name) {
    QImage image(90, 70, QImage::Format_RGB888);
    image.fill(QColor(150, 160, 170));
    QPainter(&image).fillRect(0, 30, 90, 2, QColor(30, 30, 35));
    const QString path = files.Path(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Two Wire strokes and a Stamp, as the window makes them.
void Retouch(RetouchDocument& document) {
    WireTool wire(document);
    StampTool stamp(document);
    wire.OnToolButtonDown({5, 30}, 9);
    for (int x = 8; x < 40; x += 3)
        wire.OnToolMouseMove({x, 30}, 9, true);
    wire.OnToolButtonUp();
    wire.SetRefined(true);
    wire.OnToolSegment({80, 31}, 11);
    wire.OnToolButtonUp();
    stamp.OnToolButtonDown({20, 55}, 15);
    stamp.OnToolMouseMove({60, 50}, true);
    stamp.OnToolButtonDown({20, 55}, 15);
}

QStringList RecoveryFiles() {
    return QDir(RecoveryFile::Folder()).entryList({QStringLiteral("*.jsonl")}, QDir::Files);
}

class RecoveryTest : public DocumentTest {
protected:
    // Each test with a state folder of its own.
    RecoveryTest() : oldState_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", files_.Path(QStringLiteral("state")).toUtf8());
    }
    ~RecoveryTest() override { qputenv("XDG_STATE_HOME", oldState_); }

    // A session that retouches the picture and ends without saving, as a crash does.
    CxImage CrashedSession(const QString& path) {
        ScriptedDialogs dialogs;
        CMendoraDoc crashed(options_, dialogs, recent_, QStringLiteral("Mendora"));
        EXPECT_TRUE(crashed.OnOpenDocument(path));
        Retouch(crashed);
        EXPECT_EQ(RecoveryFiles().size(), 1);
        return crashed.Picture();
    }
    QString Question(const QString& name, int steps) {
        return QStringLiteral("Mendora closed before the retouching of \"%1\" was saved (%2 "
                              "steps). Restore it?")
            .arg(name)
            .arg(steps);
    }

private:
    QByteArray oldState_;
};

TEST_F(RecoveryTest, YesAtStartRestoresTheStepsBitForBitEachAnUndoStep) {
    const QString path = WiredPicture(files_, QStringLiteral("pylon.png"));
    const CxImage before = CrashedSession(path);
    dialogs_.answers = {UserDialogs::Answer::Yes};
    document_.OfferRecovery();
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_EQ(dialogs_.questions[0], Question(QStringLiteral("pylon.png"), 3));
    EXPECT_EQ(document_.PathName(), path);
    EXPECT_TRUE(SamePixels(document_.Picture(), before));
    EXPECT_EQ(document_.History().StepCount(), 3);
    EXPECT_EQ(frame_.status, QStringLiteral("3 steps replayed."));
    // The restored steps are unsaved again, so a file of this session keeps them.
    EXPECT_EQ(RecoveryFiles().size(), 1);
    dialogs_.answers = {UserDialogs::Answer::No};
    EXPECT_TRUE(document_.ConfirmDiscard());
    EXPECT_TRUE(RecoveryFiles().isEmpty());
}

// Another Mendora writing its record keeps it locked: it is neither offered nor taken.
TEST_F(RecoveryTest, ARecordAnotherMendoraWritesIsLeftAlone) {
    const QString path = WiredPicture(files_, QStringLiteral("pylon.png"));
    ScriptedDialogs dialogs;
    CMendoraDoc other(options_, dialogs, recent_, QStringLiteral("Mendora"));
    ASSERT_TRUE(other.OnOpenDocument(path));
    Retouch(other);
    ASSERT_TRUE(document_.OnOpenDocument(path));
    document_.OfferRecovery();
    EXPECT_TRUE(dialogs_.questions.empty());
    Retouch(document_);
    EXPECT_EQ(RecoveryFiles().size(), 2); // one each
}

TEST_F(RecoveryTest, NoDeletesTheRecordAndTheOfferDoesNotComeBack) {
    const QString path = WiredPicture(files_, QStringLiteral("pylon.png"));
    CrashedSession(path);
    dialogs_.answers = {UserDialogs::Answer::No};
    ASSERT_TRUE(document_.OnOpenDocument(path)); // opening the picture again offers it
    EXPECT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_TRUE(RecoveryFiles().isEmpty());
    EXPECT_EQ(document_.History().StepCount(), 0);
    document_.OfferRecovery();
    EXPECT_EQ(dialogs_.questions.size(), 1u);
}

// The offer says so when the picture changed on disk or is gone; a gone picture is restored
// only onto one the user chooses, and the record is kept when the user chooses none.
TEST_F(RecoveryTest, APictureChangedOrGoneIsSaidAndNeverSilentlyReplaced) {
    const QString path = WiredPicture(files_, QStringLiteral("pylon.png"));
    CrashedSession(path);
    files_.Picture(QStringLiteral("pylon.png"), 90, 70, Qt::white);
    dialogs_.answers = {UserDialogs::Answer::Yes};
    document_.OfferRecovery();
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_TRUE(dialogs_.questions[0].contains(QStringLiteral("has changed on disk since")));
    EXPECT_EQ(frame_.status, QStringLiteral("3 steps replayed."));
    dialogs_.answers = {UserDialogs::Answer::No};
    ASSERT_TRUE(document_.ConfirmDiscard());

    CrashedSession(WiredPicture(files_, QStringLiteral("gone.png")));
    QFile::remove(files_.Path(QStringLiteral("gone.png")));
    dialogs_.answers = {UserDialogs::Answer::Yes};
    document_.OfferRecovery();
    ASSERT_EQ(dialogs_.questions.size(), 3u); // after the one about saving the changes
    EXPECT_TRUE(dialogs_.questions[2].contains(QStringLiteral("no longer there")));
    EXPECT_EQ(dialogs_.openRequests.size(), 1u);
    EXPECT_EQ(RecoveryFiles().size(), 1);
}

TEST_F(RecoveryTest, SavingRemovesTheRecordAndUndoingToTheFileToo) {
    const QString path = WiredPicture(files_, QStringLiteral("pylon.png"));
    ASSERT_TRUE(document_.OnOpenDocument(path));
    Retouch(document_);
    EXPECT_EQ(RecoveryFiles().size(), 1);
    dialogs_.saveChoice = FileDialogChoice{files_.Path(QStringLiteral("saved.png")), 0};
    dialogs_.answerDialog = [](QDialog& options) { options.accept(); };
    ASSERT_EQ(document_.SaveDocumentAs(QString()), CMendoraDoc::SaveResult::Saved);
    EXPECT_TRUE(RecoveryFiles().isEmpty());
    document_.Undo();
    EXPECT_TRUE(RecoveryFiles().isEmpty()); // the saved file holds more than the state now
    document_.Redo();
    Retouch(document_);
    EXPECT_EQ(RecoveryFiles().size(), 1);
    for (int i = 0; i < 3; ++i)
        document_.Undo();
    EXPECT_TRUE(RecoveryFiles().isEmpty());
}

// Export writes the steps done; Apply makes them on the picture again, bit for bit.
TEST_F(RecoveryTest, AnExportedRecordAppliedToThePictureGivesTheSamePixels) {
    const QString path = WiredPicture(files_, QStringLiteral("pylon.png"));
    ASSERT_TRUE(document_.OnOpenDocument(path));
    Retouch(document_);
    document_.Undo();
    const CxImage made = document_.Picture();
    const QString record = files_.Path(QStringLiteral("pylon.jsonl"));
    dialogs_.saveChoice = FileDialogChoice{record, 0};
    document_.OnFileExportRetouching();
    dialogs_.answers = {UserDialogs::Answer::No};
    ASSERT_TRUE(document_.OnOpenDocument(path));
    dialogs_.openChoice = FileDialogChoice{record, 0};
    document_.OnFileApplyRetouching();
    EXPECT_TRUE(SamePixels(document_.Picture(), made));
    EXPECT_EQ(document_.History().StepCount(), 2);
}

TEST_F(RecoveryTest, ApplyingABadRecordSaysWhyAndChangesNothing) {
    ASSERT_TRUE(document_.OnOpenDocument(WiredPicture(files_, QStringLiteral("pylon.png"))));
    const CxImage before = document_.Picture();
    const QString record = files_.Path(QStringLiteral("bad.jsonl"));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"format\":\"mendora-retouching\",\"version\":9}\n");
    file.close();
    dialogs_.openChoice = FileDialogChoice{record, 0};
    document_.OnFileApplyRetouching();
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("made by a newer Mendora")));
    EXPECT_TRUE(SamePixels(document_.Picture(), before));
}

} // namespace
