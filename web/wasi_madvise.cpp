// madvise for the page's WebAssembly build, where the system has no pages to
// advise on: large_memory's huge-page hint is accepted and does nothing.
#include <cstddef>

extern "C" int madvise(void* address, std::size_t length, int advice) {
    (void)address;
    (void)length;
    (void)advice;
    return 0;
}
