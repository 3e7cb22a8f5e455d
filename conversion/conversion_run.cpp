// The conversion run: an input file to its two reports.
#include "conversion_run.hpp"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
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

// The lines of one report on their way to its stream, handed over in
// large pieces.
class report_buffer {
public:
    report_buffer(std::streambuf& stream, const char* role)
        : stream_(stream),
          role_(role),
          data_(std::make_unique_for_overwrite<char[]>(2 * flush_size)),
          capacity_(2 * flush_size) {}

    // Returns where the next line goes, with room for `size` characters.
    char* room(std::size_t size) {
        if (used_ + size > capacity_) {
            flush();
            if (size > capacity_) {
                data_ = std::make_unique_for_overwrite<char[]>(size);
                capacity_ = size;
            }
        }
        return data_.get() + used_;
    }

    // Takes the line written from room() up to `end`, and its line end.
    void line_end(char* end) {
        *end++ = '\r';
        *end++ = '\n';
        used_ = static_cast<std::size_t>(end - data_.get());
        if (used_ >= flush_size) flush();
    }

    // Hands what is held to the stream; a plain stream that takes less has
    // failed.
    void flush() {
        if (used_ == 0) return;
        const auto size = static_cast<std::streamsize>(used_);
        if (stream_.sputn(data_.get(), size) != size)
            throw conversion_error({}, 0, EIO,
                                   std::string("cannot write ") + role_);
        used_ = 0;
    }

private:
    std::streambuf& stream_;
    const char* role_;
    std::unique_ptr<char[]> data_;  // not zero-filled: only written parts are read
    std::size_t capacity_;
    std::size_t used_ = 0;
};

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
    report_buffer std_buffer(*std_out, "std report");
    report_buffer vsnet_buffer(*vsnet_out, "vsnet report");

    // The reference magnitude as last read, read again only when its text
    // changes.
    std::string reference_text_read;
    double reference = 0;
    bool reference_read = false;

    std::string_view line;
    while (reader.next(line)) {
        const std::uint64_t number = summary.lines + 1;
        const bool comparison = values.reference_is_comparison();
        const std::string& reference_text = values.reference_magnitude_text();
        if (!reference_read || reference_text != reference_text_read) {
            reference = field_read(reference_text);
            if (!std::isfinite(reference))
                throw conversion_error({}, 0, ERANGE,
                                       "reference magnitude " +
                                           text_quote(reference_text) +
                                           " is too large to be a number");
            reference_text_read = reference_text;
            reference_read = true;
        }
        obs_record record;
        try {
            record = record_reduce(line, comparison, reference);
        } catch (const conversion_error& e) {
            throw conversion_error({}, number, e.code(), e.detail());
        }
        {
            const std::string& star = values.star_name();
            const std::string& colour = values.colour_code();
            const std::string& observer = values.observer_code();
            char* out = std_buffer.room(line_size_max(star, colour, observer));
            std_buffer.line_end(
                std_line_write(out, record, star, colour, observer));
        }
        {
            const std::string& star = values.star_name();
            const std::string& colour = values.colour_code();
            const std::string& observer = values.observer_code();
            char* out = vsnet_buffer.room(line_size_max(star, colour, observer));
            vsnet_buffer.line_end(
                vsnet_line_write(out, record, star, colour, observer));
        }
        summary.lines = number;
        if (!values.yield()) {
            summary.stopped = true;
            return summary;
        }
    }
    std_buffer.flush();
    vsnet_buffer.flush();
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
