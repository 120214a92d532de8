/*
 * Works out where the INI file lives and the default start folder, stripping trailing slashes
 * before JoinPath puts one back, so that a folder given with or without them yields the same path.
 */
#include "app/app_folders.h"

#include <filesystem>
#include <system_error>

namespace {

std::string WithoutTrailingSlashes(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    return std::string(folder);
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    if (folder.empty() || folder.ends_with('/')) {
        return folder + std::string(name);
    }
    return folder + "/" + std::string(name);
}

bool MakeFolder(const std::string& folder) {
    std::error_code error;
    // The call's own result is false for a folder that already exists, so the check afterwards
    // decides; a plain file of that name counts as a failure.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

} // namespace

IniLocation ChooseIniLocation(std::string_view configFolder, std::string_view programFolder) {
    constexpr std::string_view kFileName = "Mendora.ini";
    if (!configFolder.empty()) {
        const std::string dataFolder = JoinPath(WithoutTrailingSlashes(configFolder), "Mendora");
        if (MakeFolder(dataFolder)) {
            return {dataFolder, JoinPath(dataFolder, kFileName)};
        }
    }
    const std::string dataFolder = WithoutTrailingSlashes(programFolder);
    return {dataFolder, JoinPath(dataFolder, kFileName)};
}

std::string StartFolderDefault(std::string_view documentsFolder) {
    if (documentsFolder.empty()) {
        return {};
    }
    // Joining an empty name adds only the slash: "/home//" becomes "/home" and then "/home/".
    return JoinPath(WithoutTrailingSlashes(documentsFolder), "");
}
