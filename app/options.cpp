#include "app/options.h"

#include "app/app_folders.h"

#include <charconv>

namespace {

constexpr std::size_t kTextCharacters = 255;
// The real kind reads through a 64-character buffer.
constexpr std::size_t kRealCharacters = 63;

// "%lf" of the C library, without its dependence on the process locale (Qt sets it).
std::string FormatReal(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

bool ScanReal(std::string_view text, double& value) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double scanned = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), scanned);
    if (result.ec != std::errc{}) {
        return false;
    }
    value = scanned;
    return true;
}

} // namespace

void COptionItem::Load(const IniFile& ini) const {
    switch (kind) {
    case OptionKind::Integer:
        *std::get<std::int32_t*>(variable) = ini.GetInt(section, key, defaultInteger);
        break;
    case OptionKind::Boolean:
        *std::get<bool*>(variable) = ini.GetInt(section, key, defaultBoolean ? 1 : 0) != 0;
        break;
    case OptionKind::Real: {
        double& target = *std::get<double*>(variable);
        target = defaultReal;
        const std::string text =
            ini.GetString(section, key, FormatReal(defaultReal), kRealCharacters);
        if (!text.empty()) {
            ScanReal(text, target);
        }
        break;
    }
    case OptionKind::Text:
        *std::get<std::string*>(variable) =
            ini.GetString(section, key, defaultText, kTextCharacters);
        break;
    }
}

COptions::COptions(const std::string& documentsFolder) {
    const char* mainWindow = "MainWindowOptions";
    const char* openSave = "OpenSaveOptions";
    AddBoolean(mainWindow, "IsArmMode", &IsArmMode, true);
    AddBoolean(mainWindow, "IsSBMode", &IsSBMode, true);
    AddBoolean(mainWindow, "IsCropMode", &IsCropMode, false);
    AddBoolean(mainWindow, "IsShowFullFilePath", &IsShowFullFilePath, false);
    AddInteger("ToolPanelOptions", "ToolType", &ToolType, 1);
    AddBoolean("ToolPanelOptions", "IsWireRefined", &IsWireRefined, false);
    AddBoolean("ToolPanelOptions", "IsShowWireDetection", &IsShowWireDetection, false);
    AddInteger(openSave, "OpenExtensionIndex", &OpenExtensionIndex, -1);
    AddInteger(openSave, "SaveExtensionIndex", &SaveExtensionIndex, -1);
    AddText(openSave, "LastOpenFolderStr", &LastOpenFolderStr, "");
    AddInteger(openSave, "SaveGIFCompression", &SaveGIFCompression, 0);
    AddInteger(openSave, "SaveJPEGQuality", &SaveJPEGQuality, 10);
    AddInteger(openSave, "SaveJPEGFormatType", &SaveJPEGFormatType, 0);
    AddBoolean(openSave, "IsSaveJPEGOptimize", &IsSaveJPEGOptimize, false);
    AddBoolean(openSave, "IsSavePNGInterlace", &IsSavePNGInterlace, false);
    AddInteger(openSave, "SaveTIFCompression", &SaveTIFCompression, 0);
    AddInteger(openSave, "SaveTIF_JPEGQuality", &SaveTIF_JPEGQuality, 10);
    AddText(openSave, "SpecificStartFolderStr", &SpecificStartFolderStr,
            StartFolderDefault(documentsFolder));
    AddBoolean(openSave, "IsUseLastFolderWhenOpen", &IsUseLastFolderWhenOpen, true);
    AddBoolean("ViewOptions", "IsFitImageWhenOpen", &IsFitImageWhenOpen, true);
    AddBoolean("ViewOptions", "IsShowCropDialog", &IsShowCropDialog, true);
    AddBoolean("MessageOptions", "IsShowCropInfo", &IsShowCropInfo, true);
    AddBoolean("MessageOptions", "IsShowCxImageErrorReport", &IsShowCxImageErrorReport, false);
}

void COptions::Load(const std::string& iniPath) {
    iniPath_ = iniPath;
    Load(IniFile::Read(iniPath));
}

void COptions::Load(const IniFile& ini) {
    for (const COptionItem& item : items_) {
        item.Load(ini);
    }
}

void COptions::ApplyStartupOverrides() {
    ToolType = -1;
    IsCropMode = false;
    IsArmMode = true;
}

void COptions::AddInteger(const char* section, const char* key, std::int32_t* variable,
                          std::int32_t fallback) {
    COptionItem& item = items_.emplace_back(section, key, OptionKind::Integer, variable);
    item.defaultInteger = fallback;
}

void COptions::AddBoolean(const char* section, const char* key, bool* variable, bool fallback) {
    COptionItem& item = items_.emplace_back(section, key, OptionKind::Boolean, variable);
    item.defaultBoolean = fallback;
}

void COptions::AddText(const char* section, const char* key, std::string* variable,
                       std::string fallback) {
    COptionItem& item = items_.emplace_back(section, key, OptionKind::Text, variable);
    item.defaultText = std::move(fallback);
}
