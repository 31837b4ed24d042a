#include "platform/HeapPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace platform {

void UseLargePagesForHeap() {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    // Room for the objects of a very large catalogue's start; the heap grows
    // beyond it in ordinary pages.
    constexpr int kStretch = 128 << 20;
    // Each growth of the heap now asks the system for this much more, and a
    // trim keeps it (GiveBackFreedHeap still gives it all back).
    if (mallopt(M_TOP_PAD, kStretch) != 1) return;

    // Makes the heap grow once now, with the room above, by taking small
    // blocks (below the size that gets a mapping of its own) until it does.
    auto* const before = static_cast<char*>(sbrk(0));
    if (before == reinterpret_cast<char*>(-1)) return;
    std::array<void*, 64> blocks{};
    std::size_t taken = 0;
    while (taken < blocks.size() && static_cast<char*>(sbrk(0)) == before) {
        blocks[taken] = std::malloc(64 * 1024);
        if (!blocks[taken]) break;
        ++taken;
    }
    for (std::size_t i = 0; i < taken; ++i) std::free(blocks[i]);
    auto* const after = static_cast<char*>(sbrk(0));
    if (after == reinterpret_cast<char*>(-1) || after <= before) return;

    const auto first =
        (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    const auto last = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void GiveBackFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform
