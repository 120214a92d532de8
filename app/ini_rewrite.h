#pragma once

#include "app/ini_file.h"

#include <string>
#include <utility>
#include <vector>

// A change to an INI file that leaves every line it does not name byte for byte as it was.
struct IniRewrite {
    // The section that is replaced as a whole (its first occurrence, up to its last non-blank
    // line); removed when `entries` is empty, appended at the end when the file lacks it.
    std::string section;
    std::vector<std::pair<std::string, std::string>> entries;
    // Single keys set in other sections: the key's line is replaced, or the key added at the
    // end of its section, or the section added at the end of the file.
    struct Key {
        std::string section;
        std::string key;
        std::string value;
    };
    std::vector<Key> keys;
};

// The file's new bytes. Texts are UTF-8 and are written in the file's own encoding; when a
// Windows-1252 file cannot hold one of them, the whole file is converted to UTF-8 (every line
// keeps its text). A value with blanks or quotes at its ends is quoted so it reads back the
// same; an entry holding a line break cannot be stored and is left out.
std::string RewriteIni(const IniFile& file, const IniRewrite& rewrite);
