#pragma once
// Files of this process cannot grow past a size while a FullDisk lives, as on a full disk:
// writes past it fail with an error (EFBIG) instead of raising SIGXFSZ. It works for every
// user, root included, unlike a read-only file.

#include <sys/resource.h>

#include <csignal>

namespace Vintrel::Testing {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 0) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace Vintrel::Testing
