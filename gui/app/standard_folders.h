#pragma once

#include "app/app_folders.h"

#include <string>

// The platform's folders, as Qt finds them; paths use "/". A QCoreApplication must exist.

// The per-user configuration folder (normally ~/.config), empty when there is none.
std::string ConfigFolder();
// The user's documents folder.
std::string DocumentsFolder();
// The folder of the program file, ending in "/".
std::string ProgramFolder();

// The INI file's place: ChooseIniLocation over the two folders above.
IniLocation LocateIniFile();
