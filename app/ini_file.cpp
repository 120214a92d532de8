/*
 * Splits an INI file into lines and answers lookups by scanning them again for each call, with no
 * index kept. FromBytes decides the encoding once for the whole file and stores the raw bytes;
 * Value converts a found value to UTF-8 only as it returns it. GetString and GetInt both build on
 * Value. The name helpers return views into the text they are given, and the rewriting code uses
 * the same helpers, so both agree on what a section or key is.
 */
#include "app/ini_file.h"

#include "app/file_io.h"
#include "app/text_encoding.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes off one pair of matching quotes; blanks inside them stay. The size test keeps a lone quote
// from counting as both ends.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::int32_t ParseLeadingInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Accumulate the magnitude in 64 bits and stop at the 32-bit ends.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Stopping at 2147483648 each round keeps the product far inside 64 bits however many
        // digits follow. That bound is one above the largest positive value so that "-2147483648"
        // still fits.
        magnitude = std::min(kLimit, magnitude * 10 + (c - '0'));
    }
    // The positive side gives up that extra one: "3000000000" stops at 2147483648 and returns
    // 2147483647.
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    return static_cast<std::int32_t>(value);
}

} // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> IniSectionName(std::string_view line) {
    line = Trim(line);
    // The last bracket closes the name, so "[a]b]" is named "a]b", and text after that bracket is
    // ignored.
    const std::size_t close = line.rfind(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

std::optional<std::string_view> IniKeyName(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(0, equals));
}

IniFile IniFile::FromBytes(std::string_view bytes) {
    IniFile file;
    file.utf8_ = IsValidUtf8(bytes);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        IniLine line;
        if (end == std::string_view::npos) {
            line.text = bytes.substr(start);
            start = bytes.size();
        } else {
            // "a\r\nb" gives "a" with the ending "\r\n", then "b" with an empty ending. A file
            // that ends in a line break gets no extra empty line.
            const bool crlf = end > start && bytes[end - 1] == '\r';
            line.text = bytes.substr(start, end - start - (crlf ? 1 : 0));
            line.ending = crlf ? "\r\n" : "\n";
            start = end + 1;
        }
        file.lines_.push_back(std::move(line));
    }
    return file;
}

IniFile IniFile::Read(const std::string& path) {
    std::string bytes;
    if (ReadFileBytes(path, bytes) != ReadResult::Read) {
        return {};
    }
    return FromBytes(bytes);
}

std::string_view IniFile::LineContent(std::size_t index) const {
    std::string_view text = lines_[index].text;
    // Without this, a mark in front of "[" would hide the header of the first section.
    if (index == 0 && text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    return text;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
    bool inSection = false;
    bool sectionSeen = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = LineContent(i);
        if (const auto name = IniSectionName(line)) {
            // The next header ends the wanted section, even one repeating its name, so keys
            // further down are not looked at.
            if (inSection) {
                return std::nullopt;
            }
            inSection = !sectionSeen && IniNamesEqual(*name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        const auto lineKey = IniKeyName(line);
        if (!inSection || !lineKey || !IniNamesEqual(*lineKey, key)) {
            continue;
        }
        // Splits at the first equals sign, so "a=b=c" gives "b=c". Trimming comes before
        // unquoting, or blanks after the closing quote would hide it.
        const std::string_view raw = Unquote(Trim(line.substr(line.find('=') + 1)));
        return utf8_ ? std::string(raw) : Windows1252ToUtf8(raw);
    }
    return std::nullopt;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view fallback, std::size_t maxCharacters) const {
    const auto value = Value(section, key);
    // The fallback is cut to the same length. A key with an empty value counts as present and
    // gives an empty text, unlike in GetInt.
    return TruncateUtf8(value ? *value : fallback, maxCharacters);
}

std::int32_t IniFile::GetInt(std::string_view section, std::string_view key,
                             std::int32_t fallback) const {
    const auto value = Value(section, key);
    if (!value || value->empty()) {
        return fallback;
    }
    return ParseLeadingInteger(*value);
}
