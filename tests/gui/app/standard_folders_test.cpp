/*
 * Checks which folders and ini path the GUI derives from HOME and XDG_CONFIG_HOME, by pointing
 * both into a temporary folder before each test and putting the old values back after it.
 */
#include "gui/app/standard_folders.h"

#include "tests/app/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Points HOME and XDG_CONFIG_HOME into a temporary folder for one test.
class StandardFoldersTest : public testing::Test {
protected:
    void SetUp() override {
        SaveAndSet("HOME", home_.Path().string());
        SaveAndSet("XDG_CONFIG_HOME", home_.File("config"));
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    void SaveAndSet(const std::string& name, const std::string& value) {
        // The old value is copied into saved_ before setenv runs, because setenv may invalidate
        // the pointer that getenv returned. A variable that was unset is kept as nullopt, so
        // TearDown unsets it again instead of leaving it empty.
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    TempFolder home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST_F(StandardFoldersTest, IniFileGoesToTheConfigFolder) {
    const IniLocation location = LocateIniFile();
    EXPECT_EQ(location.dataFolder, home_.File("config/Mendora"));
    EXPECT_EQ(location.iniPath, home_.File("config/Mendora/Mendora.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(location.dataFolder));
}

TEST_F(StandardFoldersTest, DocumentsFolderIsUnderHome) {
    EXPECT_EQ(DocumentsFolder(), home_.File("Documents"));
    EXPECT_EQ(StartFolderDefault(DocumentsFolder()), home_.File("Documents") + "/");
}

TEST_F(StandardFoldersTest, ProgramFolderEndsInASlash) {
    // On Linux /proc/self/exe links to the running binary, so the expected folder is right
    // wherever the test program lies.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ProgramFolder(), executable.parent_path().string() + "/");
}
