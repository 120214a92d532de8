#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of an INI file as stored: its bytes without the line break, and the break itself
// ("\n", "\r\n" or empty on a last line without one), so a rewrite can keep it byte for byte.
struct IniLine {
    std::string text;
    std::string ending;
};

// An INI file read with the private-profile rules: "[name]" opens a section, "key=value"
// lines follow; section and key names match without regard to ASCII case; blanks around
// names and values are ignored; a value in a pair of single or double quotes is read without
// them. The first section of a name and the first key of a name in it win.
class IniFile {
public:
    IniFile() = default;
    static IniFile FromBytes(std::string_view bytes);
    // A missing or unreadable file reads as an empty one.
    static IniFile Read(const std::string& path);

    // The value as UTF-8 (the file is UTF-8 when valid UTF-8, Windows-1252 otherwise),
    // unquoted and trimmed; empty when the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // The value cut to `maxCharacters` characters, or `fallback` when the key is missing.
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback,
                          std::size_t maxCharacters = 255) const;

    // An optional sign and decimal digits; text that does not start with a number reads as 0,
    // digits after the number are ignored ("12abc" is 12, "0x10" is 0), values beyond the
    // 32-bit range stop at its ends. A missing key or an empty value gives `fallback`.
    std::int32_t GetInt(std::string_view section, std::string_view key,
                        std::int32_t fallback) const;

    const std::vector<IniLine>& Lines() const { return lines_; }
    bool IsUtf8() const { return utf8_; }
    // The line text with a leading byte-order mark removed, as the rules see it.
    std::string_view LineContent(std::size_t index) const;

private:
    std::vector<IniLine> lines_;
    bool utf8_ = true;
};

// Rules shared by the reader and the writer.
bool IniNamesEqual(std::string_view a, std::string_view b);
// The section name of a "[name]" line, or empty when the line opens no section.
std::optional<std::string_view> IniSectionName(std::string_view line);
// The key of a "key=value" line, or empty when the line has no equals sign.
std::optional<std::string_view> IniKeyName(std::string_view line);
