// The one error type of the conversion core.
#include "conversion/conversion_error.hpp"

namespace lumdat {
namespace {

// "path:line:column: detail" (or "line N, column C: detail" without a
// path), leaving out what is not known.
std::string message_compose(const std::string& path, std::uint64_t line, std::uint64_t column,
                            const std::string& detail) {
    std::string text = path;
    if (line != 0) {
        text += path.empty() ? "line " + std::to_string(line)
                             : ":" + std::to_string(line);
        // The column is added only inside the line branch, so a column given without a line is
        // never shown.
        if (column != 0)
            text += path.empty() ? ", column " + std::to_string(column)
                                 : ":" + std::to_string(column);
    }
    // The ": " goes in only after a path or a line, so a failure with no location is its detail
    // alone.
    if (!text.empty()) text += ": ";
    return text + detail;
}

}  // namespace

// what() is built once here, in English, because failure_words is called with its default
// language; text() rebuilds the same layout in another language.
conversion_error::conversion_error(std::string path, std::uint64_t line, failure why,
                                   std::uint64_t column)
    : std::runtime_error(message_compose(path, line, column, failure_words(why))),
      path_(std::move(path)),
      line_(line),
      column_(column),
      why_(std::move(why)) {}

std::string conversion_error::text(words_language language) const {
    return message_compose(path_, line_, column_, failure_words(why_, {}, language));
}

conversion_error conversion_error::located(const std::string& path,
                                           std::uint64_t line) const {
    // The error's own path and line win: `path` fills in only an empty path and `line` only a line
    // of 0, so locating an already located error changes nothing.
    return conversion_error(path_.empty() ? path : path_, line_ == 0 ? line : line_, why_,
                            column_);
}

std::string located_text(const conversion_error& error, std::string_view path,
                         words_language language) {
    std::string text = error.path().empty() ? std::string(path) : error.path();
    if (error.line() != 0) {
        const std::string line = std::to_string(error.line());
        text += both_words<std::string>{(text.empty() ? "line " : ", line ") + line,
                                        (text.empty() ? "" : "、") + line + " 行目"}
                    .in(language);
        if (error.column() != 0) {
            const std::string column = std::to_string(error.column());
            text += both_words<std::string>{", column " + column, " " + column + " 桁目"}.in(
                language);
        }
    }
    if (!text.empty()) text += ": ";
    return text + failure_words(error.why(), {}, language);
}

conversion_error system_error_make(const std::string& path, int code,
                                   system_action action, output_role role) {
    failure why;
    why.kind = failure_kind::system;
    why.action = action;
    why.role = role;
    why.code = code;
    return conversion_error(path, 0, std::move(why));
}

conversion_error output_error_make(const std::string& path, failure_kind kind,
                                   output_role role, int code) {
    failure why;
    why.kind = kind;
    why.role = role;
    why.code = code;
    return conversion_error(path, 0, std::move(why));
}

}  // namespace lumdat
