/*
 * Checks how the recent files and the preview page count are merged into an existing INI file and
 * read back. Most tests write an original file, save a profile over it and compare the bytes,
 * because comments, blanks, line breaks and encoding outside the replaced parts have to survive.
 * The later tests cover the file system side: a write that fails, an original that can't be read,
 * a missing folder, permission bits and symbolic links. Each test has its own temporary folder, so
 * counting its entries shows whether a stray file was left.
 */
#include "app/framework_profile.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Add puts its path at the front of the list, so the paths are added from the last to the first.
// ListOf({"/new/x.jpg", "/old/a.jpg"}) adds a.jpg, then x.jpg, and x.jpg ends up as File1.
CRecentFileList ListOf(std::initializer_list<std::string> newestFirst) {
    CRecentFileList list;
    for (auto it = std::rbegin(newestFirst); it != std::rend(newestFirst); ++it) {
        list.Add(*it);
    }
    return list;
}

// Counts the direct entries, folders included, without looking inside subfolders.
std::size_t FileCount(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Gives each test a fresh folder and the path of an INI file in it that doesn't exist yet. A test
// that needs a special starting state, such as a link or narrowed permissions, prepares path_
// itself and then passes null to Rewrite or calls WriteFrameworkProfile directly.
class FrameworkProfileTest : public testing::Test {
protected:
    // Writes `original` (unless null), saves `profile` over it and returns the new bytes.
    std::string Rewrite(const char* original, const FrameworkProfile& profile) {
        if (original != nullptr) {
            WriteBytes(path_, original);
        }
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which doesn't
        // compile in a function that returns a string.
        EXPECT_TRUE(WriteFrameworkProfile(path_, profile));
        return ReadBytes(path_);
    }

    // Must stay declared before path_, whose initializer already uses it.
    TempFolder folder_;
    std::string path_ = folder_.File("Mendora.ini");
};

} // namespace

TEST_F(FrameworkProfileTest, ReplacesOnlyTheRecentFileSection) {
    // The section name and "file2" are in another case than the writer's own, and the last line
    // has no line break.
    const char* original = "; Mendora settings\r\n"
                           "[MainWindowOptions]\r\n"
                           "IsSBMode = 0 \r\n"
                           "\r\n"
                           "[recent file list]\r\n"
                           "File1=/old/a.jpg\r\n"
                           "file2=/old/b.jpg\r\n"
                           "; dropped with its section\r\n"
                           "\r\n"
                           "[ViewOptions]\r\n"
                           "IsFitImageWhenOpen=1\r\n"
                           "[Settings]\r\n"
                           "PreviewPages=3";
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/new/x.jpg", "/old/a.jpg"});
    // The header comes back in the writer's spelling and the comment inside the section is gone,
    // but the blank line before the next section stays. New lines end in \r\n like the rest of the
    // file, and the last line still has no break.
    EXPECT_EQ(Rewrite(original, profile), "; Mendora settings\r\n"
                                          "[MainWindowOptions]\r\n"
                                          "IsSBMode = 0 \r\n"
                                          "\r\n"
                                          "[Recent File List]\r\n"
                                          "File1=/new/x.jpg\r\n"
                                          "File2=/old/a.jpg\r\n"
                                          "\r\n"
                                          "[ViewOptions]\r\n"
                                          "IsFitImageWhenOpen=1\r\n"
                                          "[Settings]\r\n"
                                          "PreviewPages=3");
}

TEST_F(FrameworkProfileTest, AppendsAMissingSectionAndDropsAnEmptyOne) {
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/x.png"});
    // "k=v" has no line break, so one has to be added before the new header, or the two would run
    // together.
    EXPECT_EQ(Rewrite("[A]\nk=v", profile), "[A]\nk=v\n[Recent File List]\nFile1=/x.png\n");
    // With no recent files the header goes too, not just its entries.
    EXPECT_EQ(Rewrite("[A]\nk=v\n[Recent File List]\nFile1=/y.png\n[B]\n", FrameworkProfile{}),
              "[A]\nk=v\n[B]\n");
}

TEST_F(FrameworkProfileTest, KeepsAByteOrderMarkOnAReplacedFirstLine) {
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/b"});
    // The mark sits directly before the header, which must still be recognized. It belongs to the
    // file rather than to that line, so when the section is dropped it moves to "[B]", the new
    // first line.
    const char* original = "\xEF\xBB\xBF[Recent File List]\nFile1=/a\n[B]\n";
    EXPECT_EQ(Rewrite(original, profile), "\xEF\xBB\xBF[Recent File List]\nFile1=/b\n[B]\n");
    EXPECT_EQ(Rewrite(original, FrameworkProfile{}), "\xEF\xBB\xBF[B]\n");
}

TEST_F(FrameworkProfileTest, CreatesTheFileOnlyWhenThereIsSomethingToWrite) {
    // Having nothing to write counts as success, and no empty file is made.
    EXPECT_TRUE(WriteFrameworkProfile(path_, FrameworkProfile{}));
    EXPECT_FALSE(std::filesystem::exists(path_));
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/x.png"});
    EXPECT_EQ(Rewrite(nullptr, profile), "[Recent File List]\nFile1=/x.png\n");
}

TEST_F(FrameworkProfileTest, WritesPreviewPagesOnlyWhenNotZero) {
    FrameworkProfile profile;
    profile.previewPages = 2;
    EXPECT_EQ(Rewrite("[Settings]\nPreviewPages=7\nOther=1\n", profile),
              "[Settings]\nPreviewPages=2\nOther=1\n");
    // The new key goes after the section's last key and before the blank line, which keeps
    // separating it from [Z].
    EXPECT_EQ(Rewrite("[Settings]\nOther=1\n\n[Z]\n", profile),
              "[Settings]\nOther=1\nPreviewPages=2\n\n[Z]\n");
    EXPECT_EQ(Rewrite("[Z]\n", profile), "[Z]\n[Settings]\nPreviewPages=2\n");
    // Zero means leave the stored value alone, so 7 stays; it neither removes the key nor writes a
    // 0.
    profile.previewPages = 0;
    EXPECT_EQ(Rewrite("[Settings]\nPreviewPages=7\n", profile), "[Settings]\nPreviewPages=7\n");
}

TEST_F(FrameworkProfileTest, SetsTheOptionsWrittenBackInTheirOwnSections) {
    WriteBytes(path_, "[MainWindowOptions]\nIsSBMode=0\nIsShowHistoryPanel=0\n");
    // The third argument sets single keys in sections the profile doesn't cover. The value changes
    // in place and the neighbouring IsSBMode is untouched.
    EXPECT_TRUE(WriteFrameworkProfile(path_, FrameworkProfile(),
                                      {{"MainWindowOptions", "IsShowHistoryPanel", "1"}}));
    EXPECT_EQ(ReadBytes(path_), "[MainWindowOptions]\nIsSBMode=0\nIsShowHistoryPanel=1\n");
}

TEST_F(FrameworkProfileTest, ListReadsBackAsWritten) {
    FrameworkProfile profile;
    profile.previewPages = 4;
    // Reading an INI value strips outer blanks and one pair of matching quotes, so these paths
    // come back unchanged only if they are stored in a way that survives that.
    const std::vector<std::string> paths = {"/home/ren\xC3\xA9/caf\xC3\xA9.jpg",
                                            " /leading blank.png",
                                            "/trailing blank ",
                                            "\"quoted\"",
                                            "'single'",
                                            "/plain.bmp"};
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        profile.recentFiles.Add(*it);
    }
    // It is added last and so is the newest entry, yet the list read back equals the six paths: it
    // is left out without disturbing the others.
    profile.recentFiles.Add("/line\nbreak.png"); // cannot be stored
    Rewrite("[Other]\nx=1\n", profile);
    const FrameworkProfile read = ReadFrameworkProfile(IniFile::Read(path_));
    EXPECT_EQ(read.recentFiles.Entries(), paths);
    EXPECT_EQ(read.previewPages, 4);
}

TEST_F(FrameworkProfileTest, ReadsOldestFirstAndSkipsGaps) {
    // Entries count up to File12, and the empty File2 is skipped. Going down from there, /l, /a
    // and /c are added, then File1 moves /a back to the front, which gives /a, /c, /l. Reading
    // upwards from File1 would reverse the order.
    const FrameworkProfile read = ReadFrameworkProfile(
        IniFile::FromBytes("[Recent File List]\nFile3=/c\nFile1=/a\nFile2=\nFile12=/l\n"
                           "File13=/ignored\nFile4=/a\n"));
    EXPECT_EQ(read.recentFiles.Entries(), (std::vector<std::string>{"/a", "/c", "/l"}));
}

TEST_F(FrameworkProfileTest, KeepsAWindows1252FileInItsEncoding) {
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/caf\xC3\xA9.jpg"});
    // Paths are UTF-8 in memory, where the accented letter is C3 A9. The lone E9 makes the file
    // Windows-1252, so the new entry is written with E9 as well; mixing both forms would garble
    // one of them.
    EXPECT_EQ(Rewrite("[S]\nf=Caf\xE9\n", profile),
              "[S]\nf=Caf\xE9\n[Recent File List]\nFile1=/caf\xE9.jpg\n");
    // A name Windows-1252 cannot hold turns the whole file into UTF-8, text kept.
    profile.recentFiles = ListOf({"/\xD0\x96.jpg"});
    EXPECT_EQ(Rewrite("[S]\nf=Caf\xE9\n", profile),
              "[S]\nf=Caf\xC3\xA9\n[Recent File List]\nFile1=/\xD0\x96.jpg\n");
}

TEST_F(FrameworkProfileTest, FailedWriteLeavesTheOriginalIntact) {
    const std::string original =
        "; a file longer than the size limit below\n[Keep]\nthis=" + std::string(200, 'k') + "\n";
    // Has to be written before the limit is lowered, or this setup would fail itself.
    WriteBytes(path_, original);
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/x.png"});

    // Files may grow to 64 bytes only, so the new content fails part-way through.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and the limit restored before anything is checked, so that the test
    // framework's own output can't run into the limit.
    const bool written = WriteFrameworkProfile(path_, profile);
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path_), original);
    EXPECT_EQ(FileCount(folder_.Path()), 1u); // no temporary file left behind
}

TEST_F(FrameworkProfileTest, UnreadableOriginalIsNotReplaced) {
    // A folder where the file should be cannot be read; the rewrite must not replace it.
    std::filesystem::create_directory(path_);
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/x.png"});
    EXPECT_FALSE(WriteFrameworkProfile(path_, profile));
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    // The one entry is the folder at path_ itself, so no temporary file remains beside it.
    EXPECT_EQ(FileCount(folder_.Path()), 1u);
}

TEST_F(FrameworkProfileTest, MissingFolderFails) {
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/x.png"});
    EXPECT_FALSE(WriteFrameworkProfile(folder_.File("gone/Mendora.ini"), profile));
}

TEST_F(FrameworkProfileTest, KeepsThePermissionBits) {
    WriteBytes(path_, "[A]\n");
    // Narrower than what a new file usually gets, so a replacement created with default
    // permissions would show up here.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write);
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/x.png"});
    // Null keeps the file prepared above, whose permission bits are the ones under test.
    Rewrite(nullptr, profile);
    EXPECT_EQ(std::filesystem::status(path_).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(FrameworkProfileTest, ReplacesTheFileALinkPointsAt) {
    std::filesystem::create_directory(folder_.File("dotfiles"));
    const std::string target = folder_.File("dotfiles/Mendora.ini");
    WriteBytes(target, "[A]\n");
    std::filesystem::create_symlink(target, path_);
    FrameworkProfile profile;
    profile.recentFiles = ListOf({"/x.png"});
    // The new text must reach the file in "dotfiles" while path_ remains a link. Putting a new
    // file in place of path_ would cut the link and leave the target with its old content.
    EXPECT_TRUE(WriteFrameworkProfile(path_, profile));
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(ReadBytes(target), "[A]\n[Recent File List]\nFile1=/x.png\n");
}
