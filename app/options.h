#pragma once

#include "app/ini_file.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum class OptionKind : std::int32_t { Integer = 0, Boolean = 1, Real = 2, Text = 3 };

// One option: where it lives in the INI file, its kind, the variable it fills and its default.
// Only the default matching the kind is meaningful. Copies share the bound variable.
struct COptionItem {
    COptionItem(std::string section, std::string key, OptionKind kind,
                std::variant<std::int32_t*, bool*, double*, std::string*> variable)
        : section(std::move(section)), key(std::move(key)), kind(kind), variable(variable) {}

    std::string section;
    std::string key;
    OptionKind kind = OptionKind::Integer;
    std::variant<std::int32_t*, bool*, double*, std::string*> variable;
    std::int32_t defaultInteger = 0;
    bool defaultBoolean = false;
    double defaultReal = 0.0;
    std::string defaultText;

    // Reads the item's key into its variable, the default standing in for a missing key.
    void Load(const IniFile& ini) const;
};

// The program's preferences, filled once from the INI file. Each variable is named by its
// INI key; the other subsystems read and change them directly. Nothing is written back.
class COptions {
public:
    // `documentsFolder` gives the default of SpecificStartFolderStr (StartFolderDefault).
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
    const std::string& IniPath() const { return iniPath_; }

    bool IsArmMode = false;
    bool IsSBMode = false;
    bool IsCropMode = false;
    bool IsShowFullFilePath = false;
    std::int32_t ToolType = 0;
    bool IsWireRefined = false;
    bool IsShowWireDetection = false;
    std::int32_t OpenExtensionIndex = 0;
    std::int32_t SaveExtensionIndex = 0;
    std::string LastOpenFolderStr;
    std::int32_t SaveGIFCompression = 0;
    std::int32_t SaveJPEGQuality = 0;
    std::int32_t SaveJPEGFormatType = 0;
    bool IsSaveJPEGOptimize = false;
    bool IsSavePNGInterlace = false;
    std::int32_t SaveTIFCompression = 0;
    std::int32_t SaveTIF_JPEGQuality = 0;
    std::string SpecificStartFolderStr;
    bool IsUseLastFolderWhenOpen = false;
    bool IsFitImageWhenOpen = false;
    bool IsShowCropDialog = false;
    bool IsShowCropInfo = false;
    bool IsShowCxImageErrorReport = false;

private:
    void AddInteger(const char* section, const char* key, std::int32_t* variable,
                    std::int32_t fallback);
    void AddBoolean(const char* section, const char* key, bool* variable, bool fallback);
    void AddText(const char* section, const char* key, std::string* variable, std::string fallback);

    std::vector<COptionItem> items_;
    std::string iniPath_;
};
