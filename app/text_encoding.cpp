/*
 * Checks, converts, cuts and counts UTF-8 text, with Windows-1252 as the other encoding.
 * SequenceLength judges a lead byte and DecodeAt assembles the code point; neither checks
 * continuation bytes, so IsValidUtf8 tests those itself before decoding. Conversion uses
 * kHighControls both ways, indexed by byte in one direction and searched by code point in the
 * other.
 */
#include "app/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Windows1252CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

// The branch limits are where 7, 11 and 16 payload bits run out; 0x20AC takes the third branch and
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the UTF-8 sequence starting with `lead`, 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms of code points below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    // F5 and above would start code points past U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Decodes one valid sequence at `pos` (validity already checked).
char32_t DecodeAt(std::string_view utf8, std::size_t pos, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[pos + i]); };
    switch (length) {
    case 1:
        return byte(0);
    case 2:
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        // Taken for length 4; a length of 0 must not reach this function.
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
               (byte(3) & 0x3F);
    }
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        const std::size_t length = SequenceLength(lead);
        // The end test comes before any continuation byte is read, so a sequence cut off by the
        // end of the text is invalid.
        if (length == 0 || pos + length > bytes.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(bytes[pos + i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        if (length > 1) {
            // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
            const char32_t cp = DecodeAt(bytes, pos, length);
            // Two-byte forms need no test, as SequenceLength refuses C0 and C1; E0 80 AF decodes
            // to 0x2F, below 0x800, and is refused.
            const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
            if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
                return false;
            }
        }
        pos += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // One byte per character is the minimum; those from 0x80 up take two or three, so the string
    // may still grow.
    out.reserve(bytes.size());
    for (char c : bytes) {
        AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[pos]));
        if (length == 0 || pos + length > utf8.size()) {
            return std::nullopt;
        }
        const char32_t cp = DecodeAt(utf8, pos, length);
        pos += length;
        // 0x80 to 0x9F are held back for the table, where most of these bytes mean other
        // characters: U+0080 has no entry and fails, U+0081 is found at index 1 and gives byte
        // 0x81.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        bool found = false;
        for (std::size_t i = 0; i < kHighControls.size() && !found; ++i) {
            if (kHighControls[i] == cp) {
                out += static_cast<char>(0x80 + i);
                found = true;
            }
        }
        if (!found) {
            return std::nullopt;
        }
    }
    return out;
}

std::string TruncateUtf8(std::string_view utf8, std::size_t maxCharacters) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < maxCharacters && pos < utf8.size(); ++count) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[pos]));
        // A byte that cannot start a sequence counts as one character, so the loop still moves on;
        // for "aéb" and 2 characters, pos goes 1, 3.
        pos += length == 0 ? 1 : length;
    }
    return std::string(utf8.substr(0, std::min(pos, utf8.size())));
}

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        // Continuation bytes have the form 10xxxxxx, so counting the others counts each character
        // once, at its lead byte.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}
