// The conversion run: an input file to its two reports.
#include "conversion_run.hpp"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "conversion_error.hpp"
#include "field_read.hpp"
#include "file_channels.hpp"
#include "line_reader.hpp"
#include "record_reduce.hpp"
#include "report_lines.hpp"

namespace lumdat {
namespace {

constexpr std::size_t flush_size = 1 << 16;

// Hands `buffer` to `stream`; a plain stream that takes less has failed.
void buffer_flush(std::string& buffer, std::streambuf& stream,
                  const char* role) {
    if (buffer.empty()) return;
    const auto size = static_cast<std::streamsize>(buffer.size());
    if (stream.sputn(buffer.data(), size) != size)
        throw conversion_error({}, 0, EIO,
                               std::string("cannot write ") + role);
    buffer.clear();
}

// The reference magnitude as typed, shortened for a message.
std::string text_quote(const std::string& text) {
    constexpr std::size_t shown = 24;
    if (text.size() <= shown) return "\"" + text + "\"";
    return "\"" + text.substr(0, shown) + "...\"";
}

// True when `a` and `b` name one file: the same inode where both exist,
// else the same absolute path once "." and ".." are resolved.
bool same_file_is(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    const bool a_exists = ::stat(a.c_str(), &sa) == 0;
    const bool b_exists = ::stat(b.c_str(), &sb) == 0;
    if (a_exists && b_exists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (a_exists != b_exists) return false;
    namespace fs = std::filesystem;
    std::error_code ignored;
    auto normal = [&](const std::string& p) {
        fs::path full = fs::weakly_canonical(fs::absolute(p, ignored), ignored);
        if (full.empty()) full = fs::absolute(p, ignored).lexically_normal();
        return full;
    };
    return normal(a) == normal(b);
}

}  // namespace

run_summary lines_convert(std::istream& input, std::ostream& std_report,
                          std::ostream& vsnet_report, window_values& values) {
    std::streambuf* in = input.rdbuf();
    std::streambuf* std_out = std_report.rdbuf();
    std::streambuf* vsnet_out = vsnet_report.rdbuf();
    if (!in || !std_out || !vsnet_out)
        throw conversion_error({}, 0, EBADF, "a stream has no buffer");

    run_summary summary;
    line_reader reader(*in, line_columns_used);
    std::string std_buffer;
    std::string vsnet_buffer;
    std_buffer.reserve(flush_size + 1024);
    vsnet_buffer.reserve(flush_size + 1024);

    std::string_view line;
    while (reader.next(line)) {
        const std::uint64_t number = summary.lines + 1;
        const bool comparison = values.reference_is_comparison();
        const std::string& reference_text = values.reference_magnitude_text();
        const double reference = field_read(reference_text);
        if (!std::isfinite(reference))
            throw conversion_error({}, 0, ERANGE,
                                   "reference magnitude " +
                                       text_quote(reference_text) +
                                       " is too large to be a number");
        obs_record record;
        try {
            record = record_reduce(line, comparison, reference);
        } catch (const conversion_error& e) {
            throw conversion_error({}, number, e.code(), e.detail());
        }
        std_line_append(std_buffer, record, values.star_name(),
                        values.colour_code(), values.observer_code());
        std_buffer += "\r\n";
        vsnet_line_append(vsnet_buffer, record, values.star_name(),
                          values.colour_code(), values.observer_code());
        vsnet_buffer += "\r\n";
        summary.lines = number;
        if (std_buffer.size() >= flush_size)
            buffer_flush(std_buffer, *std_out, "std report");
        if (vsnet_buffer.size() >= flush_size)
            buffer_flush(vsnet_buffer, *vsnet_out, "vsnet report");
        if (!values.yield()) {
            summary.stopped = true;
            return summary;
        }
    }
    buffer_flush(std_buffer, *std_out, "std report");
    buffer_flush(vsnet_buffer, *vsnet_out, "vsnet report");
    return summary;
}

run_summary conversion_run(window_values& values) {
    const std::string input_path = values.input_path();
    input_channel input_file(input_path);

    const std::string std_path = values.std_path();
    if (!std_path.empty() && same_file_is(std_path, input_path))
        throw conversion_error(std_path, 0, 0,
                               "the std report would replace the input file");
    report_channel std_file(std_path, "std report");

    const std::string vsnet_path = values.vsnet_path();
    if (!vsnet_path.empty() && same_file_is(vsnet_path, input_path))
        throw conversion_error(vsnet_path, 0, 0,
                               "the vsnet report would replace the input file");
    if (!vsnet_path.empty() && same_file_is(vsnet_path, std_path))
        throw conversion_error(vsnet_path, 0, 0,
                               "the std and vsnet reports are the same file");
    report_channel vsnet_file(vsnet_path, "vsnet report");

    std::istream input(&input_file);
    std::ostream std_report(&std_file);
    std::ostream vsnet_report(&vsnet_file);
    run_summary summary;
    try {
        summary = lines_convert(input, std_report, vsnet_report, values);
    } catch (const conversion_error& e) {
        if (!e.path().empty()) throw;
        throw conversion_error(input_path, e.line(), e.code(), e.detail());
    }
    if (summary.stopped) return summary;
    std_file.commit();
    vsnet_file.commit();
    values.notify("end of procedure");
    return summary;
}

}  // namespace lumdat
