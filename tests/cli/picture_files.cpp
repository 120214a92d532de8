/*
 * Gives each test process a picture folder of its own, named by process id, and turns a failed
 * encoding, writing or loading into a test failure.
 */
#include "picture_files.h"

#include "core/codecs/encoders.h"
#include "core/safe_file.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

// A file left under this name is deleted, so asking for a name again discards the earlier picture.
std::string TemporaryPicturePath(const std::string& name) {
    const auto folder = std::filesystem::path(testing::TempDir()) /
                        ("mendora-cli-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::filesystem::remove(path);
    return path;
}

void WritePng(const CxImage& picture, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodePng(picture, bytes));
    std::string error;
    ASSERT_TRUE(WriteFileSafely(path, bytes, error)) << error;
}

CxImage ReadPicture(const std::string& path) {
    CxImage picture;
    EXPECT_TRUE(picture.LoadFile(path)) << path;
    return picture;
}
