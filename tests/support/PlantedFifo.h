#pragma once

// A named pipe planted where a program expects a file. A reader that opens
// it the ordinary way waits in open() for a writer that never comes; so that
// such a reader fails the test instead of hanging it, a watcher opens the
// other end after a while, which ends the wait (the reader sees an empty
// file), and records that it had to.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace testing_support {

class PlantedFifo {
public:
    explicit PlantedFifo(std::filesystem::path path,
                         std::chrono::milliseconds patience = std::chrono::milliseconds(1500));
    ~PlantedFifo();
    PlantedFifo(const PlantedFifo&) = delete;
    PlantedFifo& operator=(const PlantedFifo&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Whether some reader was found waiting on the pipe.
    bool readerWaited() const;

private:
    void watch(std::chrono::milliseconds patience);

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool readerWaited_ = false;
    std::thread watcher_;
};

}  // namespace testing_support
