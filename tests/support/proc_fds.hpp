// What a running process has open, read from /proc: for tests that watch a
// run's reports while it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace lumdat::test {

// The bytes process `pid` has written so far to the files it holds open in
// `folder` other than `input`: its reports, named or not; -1 once it has
// ended. A file closed meanwhile is left out.
inline std::int64_t report_bytes(pid_t pid, const std::string& folder,
                                 const std::string& input) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
    if (error) return -1;
    std::int64_t total = 0;
    for (const fs::directory_entry& entry : entries) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (error || target.rfind(folder + "/", 0) != 0 || target == input) continue;
        struct stat file {};
        if (::stat(entry.path().c_str(), &file) == 0) total += file.st_size;
    }
    return total;
}

// The number of unnamed files process `pid` has open in `folder`: a run's
// reports until they land.
inline int unnamed_files_count(pid_t pid, const std::string& folder) {
    const std::string prefix = folder + "/#";
    int count = 0;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator(
             "/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        count += !error && target.rfind(prefix, 0) == 0 && target.ends_with(" (deleted)");
    }
    return count;
}

}  // namespace lumdat::test
