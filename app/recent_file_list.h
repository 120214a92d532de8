#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The list of recently opened files, most recent first, at most 12 full paths.
class CRecentFileList {
public:
    static constexpr std::size_t kMaxEntries = 12;
    static constexpr std::size_t kMaxDisplayLength = 30;

    // Puts `path` at the front; an entry already there moves up, the oldest past 12 drops out.
    void Add(const std::string& path);
    // Drops the entry at `index` (an index past the end changes nothing).
    void Remove(std::size_t index);

    const std::vector<std::string>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    // The entry's path as a menu shows it, shortened to 30 characters (AbbreviatePath).
    std::string MenuText(std::size_t index) const;

private:
    std::vector<std::string> entries_;
};

// `path` when it has at most `maxLength` characters; otherwise the leading folders after the
// root are replaced by "..." ("/.../2024/img.jpg"), as few as needed; when even "/.../name"
// is too long, the file name alone, whole.
std::string AbbreviatePath(std::string_view path, std::size_t maxLength);
