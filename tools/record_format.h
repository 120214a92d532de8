#pragma once

#include "document/retouching_record.h"

#include <optional>
#include <string>
#include <string_view>

// The retouching record's file: JSON Lines, one object a line, described for users in
// docs/retouching-record.md. The first line names the format, its version and (optionally) the
// picture; each further line is a step, or in a recovery file the current point after an Undo
// or Redo. A file grows by appending lines, so a crash can cut only its last line short.

inline constexpr int kRecordVersion = 1;

// The lines, each with its line break.
std::string RecordHeaderLine(const std::optional<RecordedPicture>& picture);
std::string RecordStepLine(const RecordStep& step);
std::string RecordCurrentLine(std::int32_t current);

struct ParsedRecord {
    std::optional<RecordedPicture> picture;
    RetouchingRecord record;
};

// Reads a whole record file. A last line without its line break is the step that was being
// written when the program stopped, and is left out. Anything else that is wrong (not JSON,
// another format, a newer version, a value out of range) fails the whole record, with
// `error` saying which line and why: a step left out would change the steps after it.
std::optional<ParsedRecord> ParseRecord(std::string_view text, std::string& error);

// The largest record file read, which bounds what reading one can allocate.
inline constexpr std::int64_t kLargestRecordFile = std::int64_t{16} << 20;
