#pragma once

#include <string>
#include <string_view>

enum class ReadResult { Read, Missing, Failed };

// The whole file into `bytes`; Missing when there is no such file, Failed when it exists but
// cannot be read (a folder, no permission, an I/O error).
ReadResult ReadFileBytes(const std::string& path, std::string& bytes);

// Writes `bytes` to a temporary file in the target's folder, flushes it to the disk and renames
// it over `path`, so the target holds either its old or its new content, never a part. An
// existing target's permission bits carry over; a symbolic link is kept and the file it
// points at replaced. False on any failure, with the target untouched
// and the temporary file removed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
