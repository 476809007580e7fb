// Whole-file reads and atomic writes for engine::Image (POSIX).
#include "engine/base/detail/WriteAll.h"
#include "engine/image/detail/ImageCodecs.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace detail {
namespace {

// Closes the descriptor when it goes out of scope.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int release() {
        const int result = fd;
        fd = -1;
        return result;
    }
};

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

std::atomic<unsigned> g_temporaryCounter{0};

} // namespace

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    out.clear();
    FileDescriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        reason = systemError("cannot open");
        return false;
    }
    struct stat info;
    if (::fstat(file.fd, &info) != 0) {
        reason = systemError("cannot stat");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    try {
        out.resize(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        reason = "out of memory for " + std::to_string(info.st_size) + " bytes";
        return false;
    }
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t count = ::read(file.fd, out.data() + done, out.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            reason = systemError("cannot read");
            out.clear();
            return false;
        }
        if (count == 0)
            break; // the file shrank while we read it: decode what is there
        done += static_cast<size_t>(count);
    }
    out.resize(done);
    return true;
}

bool writeFileAtomically(const std::string& path, const uint8_t* data, size_t size,
                         std::string& reason) {
    // Same folder as the target, so that rename() replaces it in one step. O_EXCL with a
    // name unique to this process and call keeps two writers from sharing a temporary file.
    std::string temporary;
    FileDescriptor file;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(g_temporaryCounter.fetch_add(1));
        file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            break;
    }
    if (file.fd < 0) {
        reason = systemError("cannot create a temporary file");
        return false;
    }
    bool written = writeAll(file.fd, data, size);
    if (!written)
        reason = systemError("cannot write");
    if (written && ::fsync(file.fd) != 0) {
        reason = systemError("cannot flush to disk");
        written = false;
    }
    if (::close(file.release()) != 0 && written) {
        reason = systemError("cannot close");
        written = false;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = systemError("cannot rename the temporary file");
        written = false;
    }
    if (!written)
        ::unlink(temporary.c_str());
    return written;
}

} // namespace detail
} // namespace engine
