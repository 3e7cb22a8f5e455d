// Memory for arrays of many megabytes, such as a long night's points.
#pragma once

#include <cstddef>
#include <memory>

namespace lumdat {

// The size and alignment of the pieces large_memory_allocate hands out
// best: one huge page.
inline constexpr std::size_t large_memory_page = std::size_t{2} << 20;

// Frees what large_memory_allocate gave.
struct large_memory_free {
    void operator()(void* memory) const noexcept;
};

// Memory from large_memory_allocate.
using large_memory = std::unique_ptr<std::byte[], large_memory_free>;

// Returns `bytes` of memory (not cleared), aligned to large_memory_page,
// which the system is asked to back with huge pages where it can: a fault
// for every 4 KiB page filled costs more than the work on what it holds.
// Throws std::bad_alloc.
large_memory large_memory_allocate(std::size_t bytes);

}  // namespace lumdat
