/*
 * Checks the PNG and BMP encoders and the file writer that puts their bytes on disk. The encoder
 * tests send a generated picture through memory, a temporary file and the ordinary loader, then
 * compare it with the original. That trip uses WriteFileSafely, so a broken writer fails these
 * tests too. The remaining tests look at the folder after successful, failed and abandoned writes,
 * checking contents, permissions and leftover files.
 */
#include "core/codecs/encoders.h"
#include "core/image.h"
#include "core/safe_file.h"
#include "writing_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses EXPECT throughout because GoogleTest's fatal assertions need a function returning void.
// After a failure the picture still comes back, so callers must assert on it before comparing
// pixels.
CxImage RoundTrip(const CxImage& image, bool png) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(png ? EncodePng(image, bytes) : EncodeBmp(image, bytes));
    const std::string path = TemporaryPath(png ? "round.png" : "round.bmp");
    std::string error;
    EXPECT_TRUE(WriteFileSafely(path, bytes, error)) << error;
    CxImage back;
    EXPECT_TRUE(back.LoadFile(path));
    std::filesystem::remove(path);
    return back;
}

TEST(Encoders, KeepEveryDepthPixelAndResolution) {
    for (bool png : {true, false}) {
        for (int bits : {1, 4, 8, 24}) {
            // These widths leave rows that need padding: in a BMP, 33 pixels at 1 bit take 5 bytes
            // padded to 8, and one 24-bit pixel takes 3 padded to 4.
            for (int width : {1, 7, 33}) {
                const CxImage image = Pattern(width, 5, bits, false, 300);
                const CxImage back = RoundTrip(image, png);
                ASSERT_EQ(back.Width(), width);
                ASSERT_EQ(back.Height(), 5);
                EXPECT_EQ(back.BitsPerPixel(), bits) << (png ? "png " : "bmp ") << bits;
                // Both formats store whole dots per metre: 300 per inch becomes 11811, which
                // converts back to slightly under 300, so the loader has to round rather than
                // truncate.
                EXPECT_EQ(back.DpiX(), 300);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(back.PixelColor(x, y), image.PixelColor(x, y))
                            << (png ? "png " : "bmp ") << bits << " bits at " << x << "," << y;
            }
        }
    }
}

TEST(Encoders, PngKeepsTheAlphaPlane) {
    for (int bits : {8, 24}) {
        const CxImage image = Pattern(9, 4, bits, true, 72);
        const CxImage back = RoundTrip(image, true);
        ASSERT_TRUE(back.HasAlpha());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(back.PixelColor(x, y), image.PixelColor(x, y)) << x << "," << y;
    }
}

TEST(Encoders, RefuseAnEmptyPicture) {
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(EncodePng(CxImage(), bytes));
    EXPECT_FALSE(EncodeBmp(CxImage(), bytes));
}

TEST(WriteFileSafely, ReplacesTheTargetOrLeavesItAsItWas) {
    const std::string folder = TemporaryPath("folder");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/picture.png";
    // The second content is shorter, so a size of 2 shows that nothing of the first remains past
    // its end.
    const std::vector<std::uint8_t> first{1, 2, 3}, second{4, 5};
    std::string error;
    ASSERT_TRUE(WriteFileSafely(target, first, error)) << error;
    ASSERT_TRUE(WriteFileSafely(target, second, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(target), 2u);

    // A folder in the way of the target: the rename fails, nothing is left behind.
    const std::string blocked = folder + "/blocked.png";
    std::filesystem::create_directory(blocked);
    // With something inside, the folder cannot be cleared away by a plain remove either.
    std::filesystem::create_directory(blocked + "/inside");
    EXPECT_FALSE(WriteFileSafely(blocked, first, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteFileSafely(folder + "/missing/picture.png", first, error));
    // The listing does not descend into folders, so "inside" is not counted and a leftover
    // temporary file would show as a third entry.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2); // picture.png and blocked.png only
    std::filesystem::remove_all(folder);
}

// Permission bits with the set-id and sticky bits; the mask drops the file type that st_mode also
// holds.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(WriteFileSafely, NewFilesGetTheUsualModeAndReplacedFilesKeepTheirs) {
    const std::string folder = TemporaryPath("modes");
    std::filesystem::create_directory(folder);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    std::string error;
    // The umask belongs to the whole process, so the old value is kept and put back at the end.
    const mode_t saved = umask(022);
    // Each expected mode is 0666 without the masked bits: 0666 with 027 cleared gives 0640.
    for (const auto& [mask, mode] :
         {std::pair<mode_t, mode_t>{022, 0644}, {027, 0640}, {077, 0600}}) {
        umask(mask);
        // The mask is printed in decimal, so 022 gives new-18.png. Separate names matter, since a
        // file already there would keep its earlier mode.
        const std::string path = folder + "/new-" + std::to_string(mask) + ".png";
        ASSERT_TRUE(WriteFileSafely(path, bytes, error)) << error;
        EXPECT_EQ(ModeOf(path), mode) << "umask " << mask;
    }
    umask(022);
    const std::string kept = folder + "/kept.png";
    ASSERT_TRUE(WriteFileSafely(kept, bytes, error)) << error;
    // A new file under umask 022 would get 0644, so 0604 can only survive if the writer carries
    // the old mode over.
    chmod(kept.c_str(), 0604);
    ASSERT_TRUE(WriteFileSafely(kept, bytes, error)) << error;
    EXPECT_EQ(ModeOf(kept), 0604u);
    umask(saved);
    std::filesystem::remove_all(folder);
}

TEST(SafeFile, OnlyACommitReplacesTheTarget) {
    const std::string folder = TemporaryPath("uncommitted");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/picture.jpg";
    std::string error;
    ASSERT_TRUE(WriteFileSafely(target, std::vector<std::uint8_t>{7}, error)) << error;
    {
        // The inner scope makes the destructor run before the folder is inspected.
        SafeFile file(target);
        const std::vector<std::uint8_t> half(600 * 1024, 1); // past a writeback step
        EXPECT_TRUE(file.Write(half));
        // Destroyed without Commit, as when an encoder fails halfway.
    }
    // Still the single byte written first, so the 614400 uncommitted bytes never reached the
    // target.
    EXPECT_EQ(std::filesystem::file_size(target), 1u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // The constructor returns no status, so a folder that does not exist has to show up in Write,
    // Commit and Error.
    SafeFile missing(folder + "/no/such/folder.jpg");
    EXPECT_FALSE(missing.Write(std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(missing.Commit());
    EXPECT_FALSE(missing.Error().empty());
    std::filesystem::remove_all(folder);
}

} // namespace
