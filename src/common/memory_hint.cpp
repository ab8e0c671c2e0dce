#include "common/memory_hint.h"

#include <sys/mman.h>
#include <cstdint>

void PrepareForFilling(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // The size of the x86-64 and arm64 large page; elsewhere the request is refused and the
    // pages come as usual.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t last = (begin + bytes) / kLargePage * kLargePage;
    // Only a hint, and no request to fill the pages now: that would hold the process's memory
    // map for the whole block, and the window being built beside the load waits for the map.
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
