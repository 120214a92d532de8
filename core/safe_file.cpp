/*
 * Writes bytes to a mkstemp file beside the target and renames it over the target in Commit. The
 * first failure is kept in error_, which doubles as the failed flag: Write and Commit then only
 * return false, so a caller may check just the last result. WriteFileSafely runs the whole
 * sequence for bytes already in memory.
 */
#include "core/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode a new file gets (0666 less the umask), or the target's own when it exists.
mode_t ModeFor(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0)
        return status.st_mode & 07777;
    // The umask can be read only by setting it, so the old one is put back at once; 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writeback starts once this much more of the file is complete.
constexpr std::uint64_t kWritebackStep = 256 * 1024;

} // namespace

SafeFile::SafeFile(const std::string& path) : path_(path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // The same folder keeps the rename within one file system; mkstemp fills in the X's.
    temporary_ = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    descriptor_ = mkstemp(temporary_.data());
    if (descriptor_ < 0) {
        // No file was made, so the destructor must find no name to remove.
        temporary_.clear();
        Fail();
    }
}

SafeFile::~SafeFile() {
    if (descriptor_ >= 0)
        close(descriptor_);
    if (!committed_ && !temporary_.empty())
        std::remove(temporary_.c_str());
}

bool SafeFile::Fail() {
    if (error_.empty())
        error_ = std::strerror(errno);
    return false;
}

bool SafeFile::Write(std::span<const std::uint8_t> bytes) {
    if (!error_.empty())
        return false;
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail();
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        written_ += static_cast<std::uint64_t>(written);
    }
    if (written_ - sentToDisk_ >= kWritebackStep) {
        // Only a hint: Commit's fsync is what makes the file safe.
        sync_file_range(descriptor_, static_cast<off64_t>(sentToDisk_),
                        static_cast<off64_t>(written_ - sentToDisk_), SYNC_FILE_RANGE_WRITE);
        sentToDisk_ = written_;
    }
    return true;
}

bool SafeFile::Commit() {
    if (!error_.empty())
        return false;
    // mkstemp makes the file 0600, so the mode is set before the rename shows it.
    if (fchmod(descriptor_, ModeFor(path_)) != 0 || fsync(descriptor_) != 0)
        return Fail();
    const int descriptor = descriptor_;
    // Cleared first, since the destructor must not close the number again even if close fails.
    descriptor_ = -1;
    if (close(descriptor) != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0)
        return Fail();
    committed_ = true;
    return true;
}

bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& error) {
    SafeFile file(path);
    if (file.Write(bytes) && file.Commit())
        return true;
    error = file.Error();
    return false;
}
