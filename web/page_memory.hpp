// The page's memory: an allocation that finds the WebAssembly memory full
// throws std::bad_alloc, which the page's run catches, instead of trapping
// as the wasm32 libc++ built without exceptions does.
#pragma once

#include <cstddef>

namespace lumdat {

// Returns the size in bytes of the last allocation that found the memory
// full, 0 before any did.
std::size_t memory_wanted_last() noexcept;

}  // namespace lumdat
