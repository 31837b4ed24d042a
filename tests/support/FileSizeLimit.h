#pragma once

// Stands in for a disk that fills up: while one lives, a write that takes a
// file past the limit fails with EFBIG ("File too large") instead of ending
// the process.

#include <sys/resource.h>

#include <csignal>

namespace testing_support {

struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    struct rlimit old {};
    void (*oldHandler)(int) = nullptr;
};

}  // namespace testing_support
