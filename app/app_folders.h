#pragma once

#include <string>
#include <string_view>

// Where the INI file lives: "<config>/Mendora/Mendora.ini", the folder made when missing.
// When the platform names no configuration folder, or the folder cannot be made, the program
// folder holds the file instead.
struct IniLocation {
    std::string dataFolder; // no trailing "/", except a program folder that is the root
    std::string iniPath;
};

// `configFolder` is the per-user configuration folder, empty when the platform has none;
// `programFolder` is the folder of the program file.
IniLocation ChooseIniLocation(std::string_view configFolder, std::string_view programFolder);

// The default of startFolder: the documents folder with one "/" at the end.
std::string StartFolderDefault(std::string_view documentsFolder);
