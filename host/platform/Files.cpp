#include "host/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/platform/PlatformError.h"

namespace Vintrel::Host {
namespace fs = std::filesystem;
namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Closes the descriptor when the scope ends, whether by return or by exception.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closing can report a deferred write error, so the writer closes explicitly.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Names differ across processes and calls, so a stale temporary from a crash never clashes.
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temp;
}

// Each returns 0 or the errno of the step that failed.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int WriteSyncClose(FileDescriptor& file, std::string_view bytes) {
    if (const int error = WriteAll(file.Get(), bytes))
        return error;
    if (::fsync(file.Get()) != 0)
        return errno;
    if (file.Close() != 0)
        return errno;
    return 0;
}

int SyncDirectory(const fs::path& directory) {
    FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        return errno;
    return 0;
}

}  // namespace

fs::path JoinPath(const fs::path& directory, std::string_view name) {
    return directory / name;
}

bool FileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

std::string ReadFile(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        throw PlatformError("cannot read " + path.string() + ": " + Reason(errno));
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw PlatformError("cannot read " + path.string() + ": " + Reason(errno));
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

std::optional<std::string> ReadRegularFile(const fs::path& path, std::uintmax_t maxBytes) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return std::nullopt;
    }
    // One byte more than the size, so that the end is found by the first read when the file
    // did not grow meanwhile: a read that stops short at the size the file has is at its end,
    // and no second read is needed to hear so.
    const auto size = static_cast<std::size_t>(info.st_size);
    std::string content(size + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == content.size()) {
            if (content.size() > maxBytes)
                return std::nullopt;
            content.resize(content.size() * 2);
        }
        const ssize_t got = ::read(file.Get(), content.data() + have, content.size() - have);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
        if (have == size && size > 0)
            break;
    }
    if (have > maxBytes)
        return std::nullopt;
    content.resize(have);
    return content;
}

bool DeleteFile(const fs::path& path) {
    if (::unlink(path.c_str()) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw PlatformError("cannot delete " + path.string() + ": " + Reason(errno));
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes,
                         const BeforeRenameHook& beforeRename) {
    const fs::path temp = TemporaryBeside(path);
    fs::path directory = path.parent_path();
    if (directory.empty())
        directory = ".";

    FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        throw PlatformError("cannot write " + path.string() + ": cannot create temporary " +
                            temp.string() + ": " + Reason(errno));
    }
    try {
        if (const int error = WriteSyncClose(file, bytes)) {
            throw PlatformError("cannot write " + path.string() + ": " + Reason(error));
        }
        if (beforeRename)
            beforeRename();
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            throw PlatformError("cannot write " + path.string() +
                                ": cannot replace it: " + Reason(errno));
        }
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // The new content is in place; only its durability across a power cut is in doubt.
    if (const int error = SyncDirectory(directory)) {
        throw PlatformError("wrote " + path.string() + " but cannot flush its directory " +
                            directory.string() + ": " + Reason(error));
    }
}

void WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                         const BeforeRenameHook& beforeRename) {
    WriteFileAtomically(path,
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        beforeRename);
}

}  // namespace Vintrel::Host
