/*
 * Checks where the settings file and its data folder are placed for a given config folder and
 * program folder, and how a start folder gets its closing slash. Choosing a location also creates
 * the folder on disk, so those tests work inside a TempFolder and join paths by plain text.
 */
#include "app/app_folders.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

TEST(ChooseIniLocation, MakesTheMendoraFolderInTheConfigFolder) {
    TempFolder config;
    const std::string configFolder = config.Path().string();
    const IniLocation location = ChooseIniLocation(configFolder + "/", "/opt/mendora/");
    EXPECT_EQ(location.dataFolder, configFolder + "/Mendora");
    EXPECT_EQ(location.iniPath, configFolder + "/Mendora/Mendora.ini");
    EXPECT_TRUE(std::filesystem::is_directory(location.dataFolder));
    // An existing folder is fine.
    EXPECT_EQ(ChooseIniLocation(configFolder, "/opt/mendora/").iniPath, location.iniPath);
}

TEST(ChooseIniLocation, FallsBackToTheProgramFolder) {
    TempFolder config;
    // A file where the folder should go: the folder cannot be made.
    WriteBytes(config.File("Mendora"), "");
    // An empty config folder and a blocked one both lead to the program folder. Its closing slash
    // is dropped, except for the root: "/" stays "/", and the INI path is "/Mendora.ini" with one
    // slash, not two.
    const struct {
        std::string configFolder;
        std::string programFolder;
        std::string dataFolder;
        std::string iniPath;
    } cases[] = {
        {"", "/opt/mendora/", "/opt/mendora", "/opt/mendora/Mendora.ini"},
        {config.Path().string(), "/opt/mendora", "/opt/mendora", "/opt/mendora/Mendora.ini"},
        {"", "/", "/", "/Mendora.ini"},
    };
    for (const auto& c : cases) {
        const IniLocation location = ChooseIniLocation(c.configFolder, c.programFolder);
        EXPECT_EQ(location.dataFolder, c.dataFolder) << c.configFolder;
        EXPECT_EQ(location.iniPath, c.iniPath) << c.configFolder;
    }
}

TEST(StartFolderDefault, EndsInOneSlash) {
    EXPECT_EQ(StartFolderDefault("/home/u/Documents"), "/home/u/Documents/");
    EXPECT_EQ(StartFolderDefault("/home/u/Documents/"), "/home/u/Documents/");
    EXPECT_EQ(StartFolderDefault("/"), "/");
    EXPECT_EQ(StartFolderDefault(""), "");
}
