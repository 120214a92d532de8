/*
 * Ties each preference variable to a section, key, kind and default in the INI file. The COptions
 * constructor only registers these items; Load then walks them, and each item writes through its
 * stored pointer into the COptions object. ApplyStartupOverrides has to come after Load, which
 * would otherwise overwrite what it sets. KeysWrittenBack turns two of the variables back into INI
 * entries for the rewriting code.
 */
#include "app/options.h"

#include "app/app_folders.h"

#include <charconv>

namespace {

constexpr std::size_t kTextCharacters = 255;
// These two keys are shared by the constructor and KeysWrittenBack, so that reading and writing
// use the same name.
constexpr const char* kShowHistoryKey = "IsShowHistoryPanel";
constexpr const char* kShowPixelGridKey = "IsShowPixelGrid";
// The real kind reads through a 64-character buffer.
constexpr std::size_t kRealCharacters = 63;

// "%lf" of the C library, without its dependence on the process locale (Qt sets it).
std::string FormatReal(double value) {
    char buffer[64];
    // Six decimals: 0.5 becomes "0.500000".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

bool ScanReal(std::string_view text, double& value) {
    // std::from_chars accepts a minus sign but no plus sign.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double scanned = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), scanned);
    // Text after the number is ignored. On failure `value` keeps what it had, which Load relies on
    // to retain the default.
    if (result.ec != std::errc{}) {
        return false;
    }
    value = scanned;
    return true;
}

} // namespace

// The kind decides which pointer type is taken out of the variant. std::get throws
// std::bad_variant_access when the two do not match, so an item must be built with a pointer that
// fits its kind.
void COptionItem::Load(const IniFile& ini) const {
    switch (kind) {
    case OptionKind::Integer: {
        const std::int32_t value = ini.GetInt(section, key, defaultInteger);
        // ToolKind* is an alternative of its own in the variant, so it is tried first and the
        // number is cast to the enumeration.
        if (auto* tool = std::get_if<ToolKind*>(&variable)) {
            **tool = static_cast<ToolKind>(value);
        } else {
            *std::get<std::int32_t*>(variable) = value;
        }
        break;
    }
    // A number other than 0 is true. Text such as "yes" reads as 0 and gives false even when the
    // default is true; a missing key or an empty value gives the default.
    case OptionKind::Boolean:
        *std::get<bool*>(variable) = ini.GetInt(section, key, defaultBoolean ? 1 : 0) != 0;
        break;
    case OptionKind::Real: {
        double& target = *std::get<double*>(variable);
        // Set first, so that empty or unreadable text leaves the default in place.
        target = defaultReal;
        const std::string text =
            ini.GetString(section, key, FormatReal(defaultReal), kRealCharacters);
        if (!text.empty()) {
            ScanReal(text, target);
        }
        break;
    }
    // An empty value in the file replaces the default; only a missing key brings the default in.
    case OptionKind::Text:
        *std::get<std::string*>(variable) =
            ini.GetString(section, key, defaultText, kTextCharacters);
        break;
    }
}

// The items hold pointers to this object's own members, which is why the class cannot be copied: a
// copy's items would still fill the original.
COptions::COptions(const std::string& documentsFolder) {
    const char* mainWindow = "MainWindowOptions";
    const char* openSave = "OpenSaveOptions";
    AddBoolean(mainWindow, "IsArmMode", &handMode, true);
    AddBoolean(mainWindow, "IsSBMode", &scrollBars, true);
    AddBoolean(mainWindow, "IsCropMode", &cropMode, false);
    AddBoolean(mainWindow, "IsShowFullFilePath", &showFullPath, false);
    AddBoolean(mainWindow, kShowHistoryKey, &showHistory, false);
    AddInteger("ToolPanelOptions", "ToolType", &tool, 1);
    AddBoolean("ToolPanelOptions", "IsWireRefined", &wireRefined, false);
    AddBoolean("ToolPanelOptions", "IsShowWireDetection", &showWireDetection, false);
    // -1 is the id of the filter row that lists all supported formats.
    AddInteger(openSave, "OpenExtensionIndex", &openFormat, -1);
    AddInteger(openSave, "SaveExtensionIndex", &saveFormat, -1);
    AddText(openSave, "LastOpenFolderStr", &lastOpenFolder, "");
    AddInteger(openSave, "SaveGIFCompression", &gifCompression, 0);
    AddInteger(openSave, "SaveJPEGQuality", &jpegQuality, 10);
    AddInteger(openSave, "SaveJPEGFormatType", &jpegFormatType, 0);
    AddBoolean(openSave, "IsSaveJPEGOptimize", &jpegOptimize, false);
    AddBoolean(openSave, "IsSavePNGInterlace", &pngInterlace, false);
    AddInteger(openSave, "SaveTIFCompression", &tiffCompression, 0);
    AddInteger(openSave, "SaveTIF_JPEGQuality", &tiffJpegQuality, 10);
    AddText(openSave, "SpecificStartFolderStr", &startFolder, StartFolderDefault(documentsFolder));
    AddBoolean(openSave, "IsUseLastFolderWhenOpen", &openInLastFolder, true);
    AddBoolean("ViewOptions", "IsFitImageWhenOpen", &fitImageWhenOpened, true);
    AddBoolean("ViewOptions", kShowPixelGridKey, &pixelGrid, true);
    AddBoolean("ViewOptions", "IsShowCropDialog", &showCropDialog, true);
    AddBoolean("MessageOptions", "IsShowCropInfo", &showCropInfo, true);
    AddBoolean("MessageOptions", "IsShowCxImageErrorReport", &showImageErrorReport, false);
}

void COptions::Load(const std::string& iniPath) {
    iniPath_ = iniPath;
    // A missing file reads as an empty one, so the items take their defaults, while the path is
    // still kept for IniPath.
    Load(IniFile::Read(iniPath));
}

void COptions::Load(const IniFile& ini) {
    for (const COptionItem& item : items_) {
        item.Load(ini);
    }
}

// The section names must match those registered in the constructor, or the next Load would not
// find the values. "1" and "0" are read back through GetInt.
std::vector<IniRewrite::Key> COptions::KeysWrittenBack() const {
    return {{"MainWindowOptions", kShowHistoryKey, showHistory ? "1" : "0"},
            {"ViewOptions", kShowPixelGridKey, pixelGrid ? "1" : "0"}};
}

void COptions::ApplyStartupOverrides() {
    tool = ToolKind::None;
    cropMode = false;
    handMode = true;
}

// Takes the variant rather than a plain integer pointer so that `&tool` fits too.
void COptions::AddInteger(const char* section, const char* key, COptionItem::Variable variable,
                          std::int32_t fallback) {
    // The reference is good only until the next emplace_back, which may move the items.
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
