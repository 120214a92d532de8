#pragma once

#include "app/ini_file.h"
#include "app/ini_rewrite.h"
#include "app/recent_file_list.h"

#include <cstdint>
#include <string>

// The framework's own entries, which share the INI file with the options: the recent-file
// list (section "Recent File List", keys "File1" to "File12") and "PreviewPages" in "Settings".
struct FrameworkProfile {
    CRecentFileList recentFiles;
    std::int32_t previewPages = 0;
};

// Entries that are missing or empty are skipped.
FrameworkProfile ReadFrameworkProfile(const IniFile& ini);

// Rewrites the recent-file section (and "PreviewPages" when not 0) and sets `keys` (options
// the program writes back), keeping every other line of the file as it was, through a
// temporary file renamed over the original. Nothing is written when that changes nothing.
// False when the file could not be written; it is then left as it was.
bool WriteFrameworkProfile(const std::string& iniPath, const FrameworkProfile& profile,
                           const std::vector<IniRewrite::Key>& keys = {});
