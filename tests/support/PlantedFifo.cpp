#include "support/PlantedFifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace testing_support {

PlantedFifo::PlantedFifo(std::filesystem::path path, std::chrono::milliseconds patience)
    : path_(std::move(path)) {
    std::filesystem::create_directories(path_.parent_path());
    if (::mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + path_.string());
    watcher_ = std::thread([this, patience] { watch(patience); });
}

PlantedFifo::~PlantedFifo() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    watcher_.join();
}

bool PlantedFifo::readerWaited() const {
    const std::lock_guard lock(mutex_);
    return readerWaited_;
}

void PlantedFifo::watch(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, patience, [this] { return stopping_; })) {
        // Opening the writing end without blocking succeeds only while a
        // reader holds the pipe open; closing it at once gives that reader
        // the end of the file.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            readerWaited_ = true;
            ::close(fd);
        }
    }
}

}  // namespace testing_support
