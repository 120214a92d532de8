/*
 * Keeps opened paths in one vector, newest first, whose positions are the indexes that Remove and
 * MenuText take, and shortens a path for the menu by characters, not bytes.
 */
#include "app/recent_file_list.h"

#include "app/text_encoding.h"

#include <algorithm>

void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // Erasing first keeps a path unique: with 12 entries, re-adding one goes 12, 11, 12 and drops
    // nothing, while a new path makes 13 and loses the last.
    std::erase(entries_, path);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > kMaxEntries) {
        entries_.resize(kMaxEntries);
    }
}

void CRecentFileList::Remove(std::size_t index) {
    if (index < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

std::string CRecentFileList::MenuText(std::size_t index) const {
    // Unlike in Remove, an index past the end throws std::out_of_range here.
    return AbbreviatePath(entries_.at(index), kMaxDisplayLength);
}

std::string AbbreviatePath(std::string_view path, std::size_t maxLength) {
    if (Utf8Length(path) <= maxLength) {
        return std::string(path);
    }
    const std::size_t nameStart = path.rfind('/') + 1; // npos + 1 == 0
    const std::string_view name = path.substr(nameStart);
    const std::string_view root = path.starts_with('/') ? "/" : "";
    // Drop folders from the front until the rest fits after the root and "...".
    std::string_view rest = path.substr(root.size(), nameStart - root.size());
    // The rest ends with a slash, so each pass drops one whole folder: at limit 20,
    // /home/photos/2024/img.jpg (25) becomes 24 characters, then /.../2024/img.jpg with 17.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        const std::string candidate =
            std::string(root) + ".../" + std::string(rest) + std::string(name);
        if (Utf8Length(candidate) <= maxLength) {
            return candidate;
        }
    }
    return std::string(name);
}
