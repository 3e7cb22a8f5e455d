// The two path functions conversion_run.cpp's same-file check calls, which
// libc++ leaves out on WASI. The page converts in memory and never reaches
// that check; with them the core's file compiles unchanged for the page.
#pragma once

#include <filesystem>
#include <system_error>

namespace std::filesystem {

// Returns `p` unchanged and says the system cannot tell more.
inline path absolute(const path& p, std::error_code& ec) {
    ec = std::make_error_code(std::errc::function_not_supported);
    return p;
}

// Returns `p` unchanged and says the system cannot tell more.
inline path weakly_canonical(const path& p, std::error_code& ec) {
    ec = std::make_error_code(std::errc::function_not_supported);
    return p;
}

}  // namespace std::filesystem
