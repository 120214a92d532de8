#pragma once

#include "core/codecs/decoders.h"

#include <cstring>
#include <string_view>

// Reads little- or big-endian integers out of a file held in memory. Callers ask Has() before
// reading; the readers themselves do not check.
class ByteReader {
public:
    explicit ByteReader(FileBytes bytes, bool bigEndian = false)
        : bytes_(bytes), bigEndian_(bigEndian) {}

    std::size_t Size() const { return bytes_.size(); }
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    const std::uint8_t* At(std::size_t offset) const { return bytes_.data() + offset; }

    std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
    std::uint16_t U16(std::size_t at) const {
        const std::uint8_t* p = bytes_.data() + at;
        return static_cast<std::uint16_t>(bigEndian_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
    }
    std::uint32_t U32(std::size_t at) const {
        const std::uint32_t first = U16(at);
        const std::uint32_t second = U16(at + 2);
        return bigEndian_ ? (first << 16 | second) : (second << 16 | first);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    // Whether the bytes at `at` spell `text`; this one checks the range itself.
    bool HasText(std::size_t at, std::string_view text) const {
        return Has(at, text.size()) && std::memcmp(At(at), text.data(), text.size()) == 0;
    }

private:
    FileBytes bytes_;
    bool bigEndian_;
};
