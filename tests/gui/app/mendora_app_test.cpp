/*
 * Starts the whole application inside the test process and checks what the user would meet:
 * captions, status panes, command line handling, the About box, links, the recent file list and
 * emptying the document. A fixture points the configuration folder at a temporary directory and
 * hands the application a scripted set of dialogs, which supplies prepared answers and records
 * messages, URLs, shown dialogs and started processes. A test first prepares its files and, if
 * needed, the INI file, then calls Start and drives the application through its handlers or menu
 * actions. Results are read back from the document, the frame and the recorded dialogs.
 */
#include "tests/gui/document/document_test_support.h"

#include "app/framework_profile.h"
#include "gui/app/about_dlg.h"
#include "gui/app/mendora_app.h"
#include "gui/frame/main_frame.h"
#include "gui/framework/command_ids.h"
#include "gui/view/mendora_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace {

// A start-up with its own configuration folder, so the INI file is a fresh one.
class MendoraAppTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so app_ is constructed while the old folder
    // is still set. The temporary one counts only from InitInstance on, which is why the tests
    // reach the settings through Start.
    MendoraAppTest() {
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    ~MendoraAppTest() override {
        // The application goes first, so that anything it does on destruction still sees the
        // temporary folder.
        app_.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    QString IniPath() const { return config_.filePath(QStringLiteral("Mendora/Mendora.ini")); }
    // Must be called before Start to affect the settings read there. A failed ASSERT leaves only
    // this helper, not the calling test.
    void WriteIni(const QByteArray& text) {
        ASSERT_TRUE(QDir(config_.path()).mkpath(QStringLiteral("Mendora")));
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The first list element stands in for the program name, as in argv; `extra` holds the
    // arguments after it. False means the start was given up.
    bool Start(const QStringList& extra = {}) {
        return app_->InitInstance(QStringList{QStringLiteral("mendora")} + extra);
    }

    QTemporaryDir config_;
    QByteArray oldConfig_;
    ScriptedDialogs dialogs_;
    PictureFolder files_;
    // Declared last and therefore destroyed before dialogs_, which it was constructed with.
    std::unique_ptr<CMendoraApp> app_ = std::make_unique<CMendoraApp>(dialogs_);
};

TEST_F(MendoraAppTest, AFirstStartShowsAnEmptyDocumentMaximised) {
    ASSERT_TRUE(Start());
    CMainFrame* frame = app_->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Mendora"));
    EXPECT_FALSE(app_->Document()->Picture().HasPixels());
    // None was chosen by the settings; the view's first update chose the Wire tool.
    EXPECT_EQ(app_->Options().tool, ToolKind::Wire);
    EXPECT_TRUE(app_->Options().handMode);
    EXPECT_EQ(app_->DataFolder(), QDir(config_.path()).filePath("Mendora").toStdString());
    EXPECT_FALSE(frame->Action(ID_FILE_CLOSE)->isEnabled());
}

TEST_F(MendoraAppTest, TheCommandLinePictureOpensWithCaptionAndInformation) {
    const QString path = files_.Picture(QStringLiteral("start.png"), 64, 48);
    ASSERT_TRUE(Start({path}));
    CMainFrame* frame = app_->MainFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Mendora - start.png"));
    EXPECT_TRUE(frame->PaneText(101).startsWith(QStringLiteral("64x48x24b; ")))
        << frame->PaneText(101).toStdString();
    EXPECT_TRUE(frame->View().HasImage());
    EXPECT_TRUE(frame->Action(ID_FILE_CLOSE)->isEnabled());
}

TEST_F(MendoraAppTest, CommandLineFilesArePathsRelativeOrAbsoluteOrFileUrls) {
    const QString path = files_.Picture(QStringLiteral("my picture.png"), 8, 6);
    const QString working = QDir::currentPath();
    // Relative arguments are resolved against the current directory, so it has to be the picture's
    // folder for both the loop and the start below.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(path).path()));
    // Each spelling must give the same text as `path`. This test creates no "sub" folder, so
    // "./sub/.." has to be folded away in the path itself, and the URL's %20 has to become a space
    // again.
    const QString kArguments[] = {
        path, QStringLiteral("my picture.png"), QStringLiteral("./sub/../my picture.png"),
        QUrl::fromLocalFile(path).toString(), // "file:///.../my%20picture.png"
    };
    for (const QString& argument : kArguments) {
        EXPECT_EQ(PathFromArgument(argument), path) << argument.toStdString();
    }
    ASSERT_TRUE(Start({QStringLiteral("my picture.png")}));
    EXPECT_EQ(app_->Document()->PathName(), path);
    QDir::setCurrent(working);
}

TEST_F(MendoraAppTest, FurtherCommandLineFilesOpenInProcessesOfTheirOwn) {
    const QString first = files_.Picture(QStringLiteral("first.png"), 8, 6);
    const QString second = files_.Picture(QStringLiteral("second.png"), 8, 6);
    const QString third =
        files_.Path(QStringLiteral("third.png")); // missing: its own process says so
    ASSERT_TRUE(Start({first, QUrl::fromLocalFile(second).toString(), third}));
    EXPECT_EQ(app_->MainFrame()->windowTitle(), QStringLiteral("Mendora - first.png"));
    const QString program = QCoreApplication::applicationFilePath();
    // Only the first file opens here. Each further one becomes a command line of the program and a
    // single path, with the URL already turned into a plain path.
    ASSERT_EQ(dialogs_.processes.size(), 2u);
    EXPECT_EQ(dialogs_.processes[0], (QStringList{program, second}));
    EXPECT_EQ(dialogs_.processes[1], (QStringList{program, third}));
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(MendoraAppTest, ACommandLineFileThatCannotBeOpenedEndsTheStart) {
    EXPECT_FALSE(Start({files_.NoPicture(QStringLiteral("broken.png"))}));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    // The message names the file without its folder.
    EXPECT_EQ(dialogs_.messages[0],
              QStringLiteral("Can't open file \"broken.png\" or unknown format::"));
}

TEST_F(MendoraAppTest, VersionTexts) {
    EXPECT_EQ(VersionText(1, 0), QStringLiteral("Mendora  1.0"));
    // A minor number other than 0 takes two digits, so 5 gives "1.05" and stays distinct from 10,
    // "1.10"; 0 remains a single digit.
    EXPECT_EQ(VersionText(1, 5), QStringLiteral("Mendora  1.05"));
    EXPECT_EQ(VersionText(1, 10), QStringLiteral("Mendora  1.10"));
    EXPECT_EQ(VersionText(2, 10), QStringLiteral("Mendora  2.10"));
}

TEST_F(MendoraAppTest, TheAboutBoxShowsTheVersionAndOpensItsLinks) {
    ASSERT_TRUE(Start());
    app_->OnAppAbout();
    ASSERT_EQ(dialogs_.shownDialogs.size(), 1u);
    // A second box on the same scripted dialogs, built here so that its label and buttons can be
    // examined.
    CAboutDlg about(dialogs_);
    EXPECT_EQ(about.VersionLabelText(), QStringLiteral("Mendora  1.0"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Mendora"));
    const QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3); // OK and the two links
    // Clicks land in urls in the order findChildren returns the buttons, web page before mail; OK
    // adds no URL but sets the result to Accepted.
    for (QPushButton* button : buttons) {
        button->click();
    }
    ASSERT_EQ(dialogs_.urls.size(), 2u);
    EXPECT_EQ(dialogs_.urls[0], QUrl(WebPageAddress()));
    EXPECT_EQ(dialogs_.urls[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(MendoraAppTest, WebPageAndHelp) {
    ASSERT_TRUE(Start());
    app_->OnWebPage();
    ASSERT_EQ(dialogs_.urls.size(), 1u);
    EXPECT_EQ(dialogs_.urls[0].query(), QStringLiteral("source=Tessary"));
    EXPECT_EQ(dialogs_.urls[0].path(), QStringLiteral("/"));
    // The test program has no manual beside it.
    app_->OnHelp();
    EXPECT_EQ(dialogs_.messages, std::vector<QString>{QStringLiteral("Failed to launch help.")});
}

TEST_F(MendoraAppTest, AVanishedRecentFileIsDroppedAndTheListWrittenBack) {
    const QString kept = files_.Picture(QStringLiteral("kept.png"), 8, 8);
    const QString gone = files_.Path(QStringLiteral("gone.png"));
    WriteIni("[Recent File List]\nFile1=" + gone.toUtf8() + "\nFile2=" + kept.toUtf8() + "\n");
    ASSERT_TRUE(Start());
    ASSERT_EQ(app_->RecentFiles().Size(), 2u);
    // Indexes count from 0, so this is File1, the missing one. Dropping it moves the kept file
    // from index 1 to 0, which is why the next call uses 0 again.
    app_->OnOpenRecentFile(0);
    EXPECT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(app_->RecentFiles().Entries(), std::vector<std::string>{kept.toStdString()});
    app_->OnOpenRecentFile(0);
    EXPECT_TRUE(app_->Document()->Picture().HasPixels());
    // Opening a file that is already listed adds no second entry.
    EXPECT_EQ(app_->RecentFiles().Size(), 1u);
    // The list is read back from the INI file after this call, so the check covers what was stored
    // and not just what is in memory.
    app_->ExitInstance();
    const FrameworkProfile written = ReadFrameworkProfile(IniFile::Read(IniPath().toStdString()));
    EXPECT_EQ(written.recentFiles.Entries(), std::vector<std::string>{kept.toStdString()});
}

TEST_F(MendoraAppTest, CancellingTheQuestionDropsTheRecentEntryToo) {
    const QString first = files_.Picture(QStringLiteral("first.png"), 8, 8);
    const QString second = files_.Picture(QStringLiteral("second.png"), 8, 8);
    ASSERT_TRUE(Start({first}));
    app_->RecentFiles().Add(second.toStdString());
    // An edit makes the document modified, so opening another file raises the question that is
    // answered with Cancel.
    PaintSquare(*app_->Document(), 2, {1, 1, 1, 255});
    dialogs_.answers = {UserDialogs::Answer::Cancel};
    app_->OnOpenRecentFile(0);
    // The second file exists, yet its entry goes because the opening did not happen; the first
    // stays both listed and open.
    EXPECT_EQ(app_->RecentFiles().Entries(), std::vector<std::string>{first.toStdString()});
    EXPECT_EQ(app_->Document()->PathName(), first);
}

TEST_F(MendoraAppTest, NewEmptiesTheDocumentAfterAsking) {
    ASSERT_TRUE(Start({files_.Picture(QStringLiteral("n.png"), 8, 8)}));
    PaintSquare(*app_->Document(), 2, {1, 1, 1, 255});
    // No discards the edit without saving, so New goes ahead and clears picture, path, caption and
    // pane alike.
    dialogs_.answers = {UserDialogs::Answer::No};
    app_->MainFrame()->Action(ID_FILE_NEW)->trigger();
    EXPECT_FALSE(app_->Document()->Picture().HasPixels());
    EXPECT_EQ(app_->Document()->PathName(), QString());
    EXPECT_EQ(app_->MainFrame()->windowTitle(), QStringLiteral("Mendora"));
    EXPECT_EQ(app_->MainFrame()->PaneText(101), QString());
}

} // namespace
