// The one error type of the conversion core.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "conversion/failure.hpp"

namespace lumdat {

// A failure of a conversion run: where it happened, and why, as data.
class conversion_error : public std::runtime_error {
public:
    // `line` is the 1-based number of the input line at fault, or 0;
    // `column` the 1-based column of that line, or 0; `path` the file the
    // failure concerns, or empty. what() is "path:line:column: detail" in
    // English, leaving out what is not known.
    conversion_error(std::string path, std::uint64_t line, failure why,
                     std::uint64_t column = 0);

    // Returns the file the failure concerns (may be empty).
    const std::string& path() const noexcept { return path_; }
    // Returns the 1-based number of the input line at fault, or 0.
    std::uint64_t line() const noexcept { return line_; }
    // Returns the 1-based column of that line at fault, or 0.
    std::uint64_t column() const noexcept { return column_; }
    // Returns why, as data.
    const failure& why() const noexcept { return why_; }
    // Returns the system's error number, or 0.
    int code() const noexcept { return why_.code; }
    // Returns the failure in English, without path and line.
    std::string detail() const { return failure_words(why_); }
    // Returns what() with the failure in `language`: its path and line as
    // what() gives them ("path:line: "), which scripts read.
    std::string text(words_language language) const;
    // Returns the same failure at `path` (where it names no file) and line
    // `line` (where it names none), at its own column.
    conversion_error located(const std::string& path, std::uint64_t line) const;

private:
    std::string path_;
    std::uint64_t line_;
    std::uint64_t column_;
    failure why_;
};

// Returns `error` as the window and the page show it, in `language`:
// "PATH, line N, column C: detail" ("PATH、N 行目 C 桁目: detail"), with
// `path` standing in where the error names no file, and leaving out the
// path, the line or the column where none is named.
std::string located_text(const conversion_error& error, std::string_view path = {},
                         words_language language = words_language::english);

// Returns the error for a system call that failed with `code` while doing
// `action` on `path`, an output of role `role` (none for the input).
conversion_error system_error_make(const std::string& path, int code,
                                   system_action action,
                                   output_role role = output_role::none);

// Returns the error of a failure `kind` of an output of role `role` at
// `path` (may be empty), with the system's error number `code` it stands
// for.
conversion_error output_error_make(const std::string& path, failure_kind kind,
                                   output_role role, int code = 0);

}  // namespace lumdat
