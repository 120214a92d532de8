#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` as the file at `path` without ever leaving it half-written: they go to a
// temporary file in the same folder, which replaces the target only once complete and
// flushed to disk. On failure the temporary file is removed, an existing target is left as it
// was, `error` says why and the result is false.
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& error);
