#pragma once

#include "app/ini_file.h"
#include "app/ini_rewrite.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum class OptionKind : std::int32_t { Integer = 0, Boolean = 1, Real = 2, Text = 3 };

// The tool chosen in the tools panel; the INI file keeps its number.
enum class ToolKind : std::int32_t { None = -1, Hand = 0, Wire = 1, Stamp = 2 };

// One option: where it lives in the INI file, its kind, the variable it fills and its default.
// Only the default matching the kind is meaningful. Copies share the bound variable.
struct COptionItem {
    using Variable = std::variant<std::int32_t*, bool*, double*, std::string*, ToolKind*>;

    COptionItem(std::string section, std::string key, OptionKind kind, Variable variable)
        : section(std::move(section)), key(std::move(key)), kind(kind), variable(variable) {}

    std::string section;
    std::string key;
    OptionKind kind = OptionKind::Integer;
    Variable variable; // an integer option may fill a ToolKind
    std::int32_t defaultInteger = 0;
    bool defaultBoolean = false;
    double defaultReal = 0.0;
    std::string defaultText;

    // Reads the item's key into its variable, the default standing in for a missing key.
    void Load(const IniFile& ini) const;
};

// The program's preferences, filled once from the INI file. Each variable is named by its
// INI key; the other subsystems read and change them directly. Only the History panel's
// visibility is written back (KeysWrittenBack), as the framework writes its bar state.
class COptions {
public:
    // `documentsFolder` gives the default of startFolder (StartFolderDefault).
    // Every variable stays zero, false or empty until Load.
    explicit COptions(const std::string& documentsFolder);
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;

    // Reads every option from the file at `iniPath`; a missing file gives the defaults.
    void Load(const std::string& iniPath);
    void Load(const IniFile& ini);
    // What start-up forces whatever the file says: no tool, crop mode off, hand mode on.
    void ApplyStartupOverrides();

    const std::vector<COptionItem>& Items() const { return items_; }
    // The options the program writes back to the INI file when it ends, as they are now.
    std::vector<IniRewrite::Key> KeysWrittenBack() const;
    const std::string& IniPath() const { return iniPath_; }

    bool handMode = false;
    bool scrollBars = false;
    bool cropMode = false;
    bool showFullPath = false;
    bool showHistory = false;
    ToolKind tool = ToolKind::None;
    bool wireRefined = false;
    bool showWireDetection = false;
    std::int32_t openFormat = 0;
    std::int32_t saveFormat = 0;
    std::string lastOpenFolder;
    std::int32_t gifCompression = 0;
    std::int32_t jpegQuality = 0;
    std::int32_t jpegFormatType = 0;
    bool jpegOptimize = false;
    bool pngInterlace = false;
    std::int32_t tiffCompression = 0;
    std::int32_t tiffJpegQuality = 0;
    std::string startFolder;
    bool openInLastFolder = false;
    bool fitImageWhenOpened = false;
    bool pixelGrid = false;
    bool showCropDialog = false;
    bool showCropInfo = false;
    bool showImageErrorReport = false;

private:
    void AddInteger(const char* section, const char* key, COptionItem::Variable variable,
                    std::int32_t fallback);
    void AddBoolean(const char* section, const char* key, bool* variable, bool fallback);
    void AddText(const char* section, const char* key, std::string* variable, std::string fallback);

    std::vector<COptionItem> items_;
    std::string iniPath_;
};
