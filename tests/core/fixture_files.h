#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The decoder fixtures made by scripts/make-fixtures.
std::string FixturePath(const std::string& name);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
// Writes `bytes` to a fresh file in the test's temporary folder and returns its path.
std::string WriteTemporary(const std::string& name, const std::vector<std::uint8_t>& bytes);
