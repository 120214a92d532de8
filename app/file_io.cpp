/*
 * Reads a whole file through POSIX calls in pieces of up to 64 KiB, closing the descriptor on each
 * way out after a successful open.
 */
#include "app/file_io.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>

ReadResult ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived, so it is tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ::close(fd);
            return count == 0 ? ReadResult::Read : ReadResult::Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}
