// An allocator for arrays of many megabytes, such as a long night's points.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#if __has_include(<sys/mman.h>) && !defined(__wasi__)
#include <sys/mman.h>
#endif

namespace lumdat {

// Allocates as std::allocator does, but asks the system to back an array of
// a huge page or more with huge pages: the first touch of each 4 KiB page
// costs more than the work a night's picture does on it (about 165 ms for
// 24 MB here, against 7 ms with huge pages).
template <typename T>
struct huge_page_allocator {
    using value_type = T;

    // The size of a huge page, and the least array worth asking them for.
    static constexpr std::size_t huge_page = std::size_t{2} << 20;

    huge_page_allocator() = default;
    template <typename U>
    huge_page_allocator(const huge_page_allocator<U>&) noexcept {}

    // Returns room for `count` values.
    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < huge_page) {
            if (void* memory = std::malloc(bytes == 0 ? 1 : bytes))
                return static_cast<T*>(memory);
            throw std::bad_alloc();
        }
        // aligned_alloc wants a multiple of the alignment.
        const std::size_t size = (bytes + huge_page - 1) / huge_page * huge_page;
        void* memory = std::aligned_alloc(huge_page, size);
        if (!memory) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // Only a hint: where the system has no huge pages, or declines, the
        // memory works all the same.
        ::madvise(memory, size, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(memory);
    }

    // Gives back room from allocate().
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }

    friend bool operator==(const huge_page_allocator&, const huge_page_allocator&) {
        return true;
    }
};

}  // namespace lumdat
