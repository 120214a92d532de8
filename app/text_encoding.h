#pragma once

#include <optional>
#include <string>
#include <string_view>

// INI files come from Windows habits as often as from Linux ones: a file that is valid UTF-8
// is taken as UTF-8, anything else as Windows-1252, so accented folder names survive both ways.

bool IsValidUtf8(std::string_view bytes);

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined map to
// the C1 control of the same number, so nothing is lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// Empty when a character has no Windows-1252 byte. The input must be valid UTF-8.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

// The first `maxCharacters` characters of valid UTF-8 text, never splitting a character.
std::string TruncateUtf8(std::string_view utf8, std::size_t maxCharacters);

// The number of characters of valid UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);
