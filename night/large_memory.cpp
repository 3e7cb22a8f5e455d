// Memory for arrays of many megabytes, such as a long night's points.
#include "large_memory.hpp"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace lumdat {

void large_memory_free::operator()(void* memory) const noexcept {
    std::free(memory);
}

large_memory large_memory_allocate(std::size_t bytes) {
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t size =
        (bytes + large_memory_page - 1) / large_memory_page * large_memory_page;
    void* memory = std::aligned_alloc(large_memory_page, size == 0 ? large_memory_page : size);
    if (!memory) throw std::bad_alloc();
    // Only a hint: where the system has no huge pages, or declines, the
    // memory works all the same.
#ifdef MADV_HUGEPAGE
    ::madvise(memory, size, MADV_HUGEPAGE);
#endif
    return large_memory(static_cast<std::byte*>(memory));
}

}  // namespace lumdat
