// The page's operator new and delete: every allocation of the page's core,
// libc++'s own among them, comes here, and one that the WebAssembly memory
// cannot hold throws std::bad_alloc through the page's exception runtime
// (wasm_exceptions.cpp). Out of memory is then caught in one place, the
// page's run, rather than checked before each allocation.
#include "web/page_memory.hpp"

#include <cstdlib>
#include <new>

namespace {

std::size_t wanted_last = 0;

void* memory_take(std::size_t size) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    wanted_last = size;
    throw std::bad_alloc();
}

void* memory_take_aligned(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded))
        return memory;
    wanted_last = size;
    throw std::bad_alloc();
}

}  // namespace

std::size_t lumdat::memory_wanted_last() noexcept { return wanted_last; }

void* operator new(std::size_t size) { return memory_take(size); }
void* operator new[](std::size_t size) { return memory_take(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return memory_take_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return memory_take_aligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try { return memory_take_aligned(size, alignment); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try { return memory_take_aligned(size, alignment); } catch (...) { return nullptr; }
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
