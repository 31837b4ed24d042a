/*
 * Checks that platform::UseLargePagesForHeap moves the program break up by more than 64 MiB in one
 * call. It then reads /proc/self/smaps and checks that the mappings lying inside the grown range
 * add up to more than 64 MiB advised for transparent large pages, shown by the hg flag. The test
 * is skipped when QUILLORY_SANITIZED is set or when the kernel's large page setting cannot be
 * read, and it ends by writing to both ends of a 1 MiB malloc block.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/HeapPages.h"

namespace {

// One mapping of /proc/self/smaps: its range and whether the process asked
// for large pages there.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool largePages = false;
};

// Returns the first line of the kernel's large page setting, or an empty string when the file is
// missing, which the test takes as no large page support.
std::string systemLargePageMode() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(HeapPages, TheHeapGrowsIntoAStretchAdvisedForLargePages) {
    if (std::getenv("QUILLORY_SANITIZED"))
        GTEST_SKIP() << "the memory checker keeps a heap of its own";
    if (systemLargePageMode().empty()) GTEST_SKIP() << "this system has no transparent large pages";
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    platform::UseLargePagesForHeap();
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    ASSERT_GT(after, before + (64u << 20)) << "the heap grows by a whole stretch at once";

    // The stretch the heap grew into is one mapping advised for large pages.
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping current;
    std::uintptr_t advised = 0;
    const auto close = [&] {
        // A mapping counts only if it lies wholly between the old and the new break, so
        // neighbouring mappings never add to the total.
        if (current.largePages && current.start >= before && current.end <= after)
            advised += current.end - current.start;
    };
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream head(line);
        // Header lines begin with "start-end". The dash check also rejects field lines such as
        // "AnonHugePages:", whose leading A reads as the hex digit 10 before the n stops the
        // number.
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            close();
            current = {start, end, false};
        } else if (line.rfind("VmFlags:", 0) == 0) {
            // The appended space lets hg match when it is the last flag on the line.
            current.largePages = (line + " ").find(" hg ") != std::string::npos;
        }
    }
    close();
    EXPECT_GT(advised, std::uintptr_t{64} << 20);

    // Memory from it works as any other.
    auto* block = static_cast<char*>(std::malloc(1 << 20));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[(1 << 20) - 1] = 2;
    EXPECT_EQ(block[0] + block[(1 << 20) - 1], 3);
    std::free(block);
}

}  // namespace
