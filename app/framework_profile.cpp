#include "app/framework_profile.h"

#include "app/file_io.h"
#include "app/ini_rewrite.h"
#include "core/safe_file.h"

#include <filesystem>

namespace {

constexpr const char* kRecentSection = "Recent File List";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPreviewPagesKey = "PreviewPages";
// Paths are not cut to the options' 255 characters: a cut path would name another file.
constexpr std::size_t kMaxPathCharacters = 4096;

std::string RecentKey(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

// A link to the INI file (as dotfile managers make) stays a link: the file it names is
// replaced. Empty for a link that leads nowhere.
std::string ResolveLink(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) {
        return path;
    }
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? std::string() : target.string();
}

} // namespace

FrameworkProfile ReadFrameworkProfile(const IniFile& ini) {
    FrameworkProfile profile;
    // Added oldest first so that File1 ends up at the front.
    for (std::size_t i = CRecentFileList::kMaxEntries; i-- > 0;) {
        profile.recentFiles.Add(
            ini.GetString(kRecentSection, RecentKey(i), "", kMaxPathCharacters));
    }
    profile.previewPages = ini.GetInt(kSettingsSection, kPreviewPagesKey, 0);
    return profile;
}

bool WriteFrameworkProfile(const std::string& iniPath, const FrameworkProfile& profile,
                           const std::vector<IniRewrite::Key>& keys) {
    std::string original;
    // A file that exists but cannot be read is not replaced: its other sections would be lost.
    if (ReadFileBytes(iniPath, original) == ReadResult::Failed) {
        return false;
    }
    IniRewrite rewrite;
    rewrite.section = kRecentSection;
    const auto& entries = profile.recentFiles.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rewrite.entries.emplace_back(RecentKey(i), entries[i]);
    }
    rewrite.keys = keys;
    if (profile.previewPages != 0) {
        rewrite.keys.push_back(
            {kSettingsSection, kPreviewPagesKey, std::to_string(profile.previewPages)});
    }
    const std::string updated = RewriteIni(IniFile::FromBytes(original), rewrite);
    if (updated == original) {
        return true;
    }
    const std::string target = ResolveLink(iniPath);
    std::string error;
    return !target.empty() &&
           WriteFileSafely(target,
                           {reinterpret_cast<const std::uint8_t*>(updated.data()), updated.size()},
                           error);
}
