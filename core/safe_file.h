#pragma once

#include <cstdint>
#include <span>
#include <string>

// A file written without ever leaving the target half-written: the bytes go to a temporary
// file in the target's folder, which replaces the target only once complete and flushed to
// disk. A new file gets the mode new files normally get (0666 less the umask), a replaced
// file keeps its own. Until Commit succeeds, the destructor removes the temporary file and
// an existing target stays as it was.
//
// The disk starts writing each stretch of the file as soon as it is complete, so that a
// writer that produces the file piece by piece (an encoder) finds little left to wait for
// when it commits.
class SafeFile {
public:
    explicit SafeFile(const std::string& path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Appends; false after any failure, with Error() saying why.
    bool Write(std::span<const std::uint8_t> bytes);
    // Flushes, closes and renames over the target.
    bool Commit();
    const std::string& Error() const { return error_; }

private:
    bool Fail();

    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    bool committed_ = false;
    std::string error_;
    std::uint64_t written_ = 0;
    std::uint64_t sentToDisk_ = 0;
};

// The whole file at once through SafeFile; on failure `error` says why and the result is
// false.
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& error);
