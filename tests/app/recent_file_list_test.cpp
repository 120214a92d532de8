/*
 * Checks the order, the length limit and the removal of entries in CRecentFileList, and how
 * AbbreviatePath shortens a path. Paths go in through Add, and Entries gives them back newest
 * first. The last test joins the two: MenuText shows an entry just as AbbreviatePath shortens that
 * path to 30 characters.
 */
#include "app/recent_file_list.h"

#include <gtest/gtest.h>

TEST(CRecentFileList, AddsToTheFrontWithoutDuplicates) {
    CRecentFileList list;
    list.Add("/a.jpg");
    list.Add("/b.jpg");
    list.Add("/c.jpg");
    // A path already listed moves to the front instead of appearing twice.
    list.Add("/a.jpg");
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/a.jpg", "/c.jpg", "/b.jpg"}));
    // An empty path is not taken in.
    list.Add("");
    EXPECT_EQ(list.Size(), 3u);
}

TEST(CRecentFileList, KeepsTheTwelveNewest) {
    CRecentFileList list;
    // Fourteen adds with room for twelve push /f1 and /f2 off the end.
    for (int i = 1; i <= 14; ++i) {
        list.Add("/f" + std::to_string(i));
    }
    ASSERT_EQ(list.Size(), 12u);
    EXPECT_EQ(list.Entries().front(), "/f14");
    EXPECT_EQ(list.Entries().back(), "/f3");
}

TEST(CRecentFileList, Removes) {
    CRecentFileList list;
    list.Add("/a");
    list.Add("/b");
    list.Add("/c");
    // Positions count from the newest: the order is /c, /b, /a, so 1 is /b.
    list.Remove(1);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c", "/a"}));
    // A position past the end changes nothing.
    list.Remove(5);
    EXPECT_EQ(list.Size(), 2u);
}

TEST(AbbreviatePath, ShortensToThirtyCharacters) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/home/user/pictures/a.jpg", "/home/user/pictures/a.jpg"},
        {"/home/user/pictures/2024/holiday/a.jpg", "/.../2024/holiday/a.jpg"},
        {"/home/user/pictures/2024/a-longer-holiday-name/a.jpg", "/.../a.jpg"},
        {"/home/user/a-file-name-of-more-than-thirty-letters.jpg",
         "a-file-name-of-more-than-thirty-letters.jpg"},
        {"relative/folder/and/more/folders/a.jpg", ".../and/more/folders/a.jpg"},
        // Characters, not bytes: 29 characters in 31 bytes stay whole.
        {"/home/caf\xC3\xA9/cr\xC3\xA8me/brulee-1.jpg",
         "/home/caf\xC3\xA9/cr\xC3\xA8me/brulee-1.jpg"},
    };
    for (const auto& c : cases) {
        // In the second case keeping "pictures" would give 32 characters, so it goes too and 23
        // remain. A file name that is too long by itself stays whole, without its folders.
        const std::string shortened = AbbreviatePath(c.path, 30);
        EXPECT_EQ(shortened, c.expected) << c.path;
    }
}

TEST(CRecentFileList, MenuTextIsTheShortenedPath) {
    CRecentFileList list;
    list.Add("/home/user/pictures/2024/holiday/a.jpg");
    EXPECT_EQ(list.MenuText(0), "/.../2024/holiday/a.jpg");
}
