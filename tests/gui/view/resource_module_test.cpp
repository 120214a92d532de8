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

TEST(ResourceModule, TheModuleBesideTheProgramHasBothHandsAtBothSizes) {
    const std::optional<HandCursorSizes> cursors =
        LoadResourceModule(QApplication::applicationDirPath(), kCodePageWestern);
    ASSERT_TRUE(cursors.has_value());
    for (const auto& [hands, side] :
         {std::pair{&cursors->normal, 32}, std::pair{&cursors->doubled, 64}}) {
        for (const QCursor* hand : {&hands->open, &hands->grab}) {
            EXPECT_EQ(hand->shape(), Qt::BitmapCursor);
            const QImage image = hand->pixmap().toImage();
            EXPECT_EQ(image.size(), QSize(side, side));
            // The hot spot sits on the hand, at the same place in both sizes.
            EXPECT_EQ(hand->hotSpot(), QPoint(side * 15 / 32, side * 15 / 32));
            EXPECT_GT(qAlpha(image.pixel(hand->hotSpot())), 0);
        }
        EXPECT_NE(hands->open.pixmap().toImage(), hands->grab.pixmap().toImage());
    }
    // The doubled hands are the same hands: each covers four times the pixels.
    const auto covered = [](const QCursor& cursor) {
        const QImage image = cursor.pixmap().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    EXPECT_NEAR(covered(cursors->doubled.open), 4 * covered(cursors->normal.open),
                0.05 * 4 * covered(cursors->normal.open));
    EXPECT_NEAR(covered(cursors->doubled.grab), 4 * covered(cursors->normal.grab),
                0.05 * 4 * covered(cursors->normal.grab));
    // The size drawn nearest the screen's scale factor.
    for (const auto& [scale, expected] : {std::pair{1.0, &cursors->normal},
                                          {1.25, &cursors->normal},
                                          {1.5, &cursors->doubled},
                                          {2.0, &cursors->doubled},
                                          {3.0, &cursors->doubled}}) {
        EXPECT_EQ(&cursors->ForScale(scale), expected) << scale;
    }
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
