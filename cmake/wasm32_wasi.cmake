# Toolchain of the page (the web preset): clang 22 for wasm32-wasi, on
# Debian's wasi-libc and wasm32 libc++, whose headers and libraries are
# under /usr (clang-22, lld-22, wasi-libc, libc++-22-dev-wasm32,
# libc++abi-22-dev-wasm32, libclang-rt-22-dev-wasm32).
# CMake 3.25 has no WASI platform: a bare system, with the target given.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_SYSROOT /usr)

set(CMAKE_C_COMPILER clang-22)
set(CMAKE_CXX_COMPILER clang++-22)
# clang 22 calls this spelling deprecated (-Wdeprecated), but finds these
# packages' C++ headers only through it, not through wasm32-wasip1.
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_C_FLAGS_INIT -Wno-deprecated)
set(CMAKE_CXX_FLAGS_INIT -Wno-deprecated)

# The archiver: the page is optimised at link time, and the llvm-ar that
# Debian's llvm 14 brings cannot read clang 22's bitcode. binutils' ar
# archives it without an index, which wasm-ld does without.
set(CMAKE_AR ar CACHE FILEPATH "")
set(CMAKE_RANLIB ranlib CACHE FILEPATH "")

# Programs (node) are the build machine's; nothing else is looked for.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
