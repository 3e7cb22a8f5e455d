// The one error type of the conversion core.
#include "conversion_error.hpp"

#include <cstring>

namespace lumdat {
namespace {

// "path:line: detail" (or "line N: detail" without a path), leaving out
// what is not known.
std::string message_compose(const std::string& path, std::uint64_t line,
                            const std::string& detail) {
    std::string text = path;
    if (line != 0)
        text += path.empty() ? "line " + std::to_string(line)
                             : ":" + std::to_string(line);
    if (!text.empty()) text += ": ";
    return text + detail;
}

}  // namespace

conversion_error::conversion_error(std::string path, std::uint64_t line,
                                   int code, std::string detail)
    : std::runtime_error(message_compose(path, line, detail)),
      path_(std::move(path)),
      line_(line),
      code_(code),
      detail_(std::move(detail)) {}

std::string located_text(const conversion_error& error, std::string_view path) {
    std::string text = error.path().empty() ? std::string(path) : error.path();
    if (error.line() != 0) {
        if (!text.empty()) text += ", ";
        text += "line " + std::to_string(error.line());
    }
    if (!text.empty()) text += ": ";
    return text + error.detail();
}

conversion_error system_error_make(const std::string& path, int code,
                                   const std::string& action) {
    return conversion_error(path, 0, code,
                            action + ": " + std::strerror(code));
}

}  // namespace lumdat
