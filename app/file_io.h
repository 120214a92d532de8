#pragma once

#include <string>

enum class ReadResult { Read, Missing, Failed };

// The whole file into `bytes`; Missing when there is no such file, Failed when it exists but
// cannot be read (a folder, no permission, an I/O error).
ReadResult ReadFileBytes(const std::string& path, std::string& bytes);
