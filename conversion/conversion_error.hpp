// The one error type of the conversion core.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumdat {

// A failure of a conversion run: where it happened and why.
class conversion_error : public std::runtime_error {
public:
    // `code` is the system's error number (errno), or 0 for a failure that
    // the conversion itself detected; `line` is 0 when no line is at fault.
    conversion_error(std::string path, std::uint64_t line, int code,
                     std::string detail);

    // Returns the file the failure concerns (may be empty).
    const std::string& path() const noexcept { return path_; }
    // Returns the 1-based number of the input line at fault, or 0.
    std::uint64_t line() const noexcept { return line_; }
    // Returns the system's error number, or 0.
    int code() const noexcept { return code_; }
    // Returns the message without path and line.
    const std::string& detail() const noexcept { return detail_; }

private:
    std::string path_;
    std::uint64_t line_;
    int code_;
    std::string detail_;
};

// Returns `error` as the window and the page show it: "PATH, line N:
// detail", with `path` standing in where the error names no file, and
// leaving out the path or the line where neither names one.
std::string located_text(const conversion_error& error, std::string_view path = {});

// Returns the error for a failed system call on `path`: `action` (such as
// "cannot open input") followed by the system's text for `code`.
conversion_error system_error_make(const std::string& path, int code,
                                   const std::string& action);

}  // namespace lumdat
