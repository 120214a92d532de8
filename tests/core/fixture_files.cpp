/*
 * Builds paths into the compiled-in test data folder, and reads and writes whole binary files for
 * the decoder tests.
 */
#include "fixture_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

std::string FixturePath(const std::string& name) {
    return std::string(MENDORA_TEST_DATA) + "/" + name;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WriteTemporary(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The process id keeps test programs that run at the same time out of each other's files;
    // within one process a repeated name truncates and reuses the same file.
    const auto folder = std::filesystem::path(testing::TempDir()) /
                        ("mendora-core-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}
