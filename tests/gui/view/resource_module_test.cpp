#include "gui/view/resource_module.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

TEST(ResourceModule, NamesFollowTheCodePage) {
    EXPECT_EQ(ResourceModuleFileName(1252), "OrbelleRes_eng.dll");
    EXPECT_EQ(ResourceModuleFileName(1250), "OrbelleRes_eng.dll");
    EXPECT_EQ(ResourceModuleFileName(1251), "OrbelleRes_rus.dll");
    EXPECT_EQ(ResourceModuleMissingText(1252),
              "Can't load OrbelleRes_eng.dll from program working directory.");
}

TEST(ResourceModule, TheModuleBesideTheProgramHasBothHands) {
    const std::optional<HandCursors> cursors =
        LoadResourceModule(QApplication::applicationDirPath(), kCodePageWestern);
    ASSERT_TRUE(cursors.has_value());
    EXPECT_EQ(cursors->open.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(cursors->open.pixmap().isNull());
    EXPECT_FALSE(cursors->grab.pixmap().isNull());
    EXPECT_NE(cursors->open.pixmap().toImage(), cursors->grab.pixmap().toImage());
}

TEST(ResourceModule, MissingModuleIsEmpty) {
    EXPECT_FALSE(LoadResourceModule(QDir::tempPath() + "/no-such-folder", kCodePageWestern));
    // There is no Cyrillic module beside the program.
    EXPECT_FALSE(LoadResourceModule(QApplication::applicationDirPath(), kCodePageCyrillic));
}

TEST(ResourceModuleDeathTest, MissingModuleTellsTheUserAndEndsTheProgramAsFailed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The program ends without tearing Qt down, so the font library's caches are still held;
    // the leak checker of a sanitizer build would count them and change the exit code.
    const QByteArray asanOptions = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", asanOptions + (asanOptions.isEmpty() ? "" : ":") + "detect_leaks=0");
    EXPECT_EXIT(
        {
            // Reads the message box the user would see, then presses its OK button.
            QTimer::singleShot(0, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box != nullptr) {
                    std::fprintf(stderr, "box: %s icon %d\n", qPrintable(box->text()),
                                 static_cast<int>(box->icon()));
                    box->button(QMessageBox::Ok)->click();
                }
            });
            ResourceModuleCursors(QDir::tempPath() + "/no-such-folder");
        },
        testing::ExitedWithCode(kExitResourceModuleMissing),
        "box: Can't load OrbelleRes_eng.dll from program working directory. icon 3");
    qputenv("ASAN_OPTIONS", asanOptions);
}
