// The conversion run: an input file to its two reports.
#include "conversion_run.hpp"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "conversion_error.hpp"
#include "field_read.hpp"
#include "file_channels.hpp"
#include "line_reader.hpp"
#include "record_reduce.hpp"
#include "report_buffer.hpp"
#include "report_lines.hpp"
#include "vsnet_pass.hpp"

namespace lumdat {
namespace {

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
                          std::ostream& vsnet_report, window_values& values,
                          std::istream* input_again) {
    std::streambuf* in = input.rdbuf();
    std::streambuf* in_again = input_again ? input_again->rdbuf() : nullptr;
    std::streambuf* std_out = std_report.rdbuf();
    std::streambuf* vsnet_out = vsnet_report.rdbuf();
    if (!in || (input_again && !in_again) || !std_out || !vsnet_out)
        throw conversion_error({}, 0, EBADF, "a stream has no buffer");

    run_summary summary;
    line_reader reader(*in, line_columns_used);
    report_buffer std_buffer(*std_out, "std report");
    // The vsnet report is written here, or on a second thread from the
    // second reading where there is one.
    std::optional<report_buffer> vsnet_buffer;
    std::optional<vsnet_pass> vsnet_thread;
    if (in_again)
        vsnet_thread.emplace(*in_again, *vsnet_out);
    else
        vsnet_buffer.emplace(*vsnet_out, "vsnet report");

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
        if (!reference_read ||
            !text_same(reference_text, reference_text_read)) {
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
            std_buffer.line_add<std_line_write>(record, star, colour, observer);
        }
        {
            const std::string& star = values.star_name();
            const std::string& colour = values.colour_code();
            const std::string& observer = values.observer_code();
            if (vsnet_thread) {
                vsnet_thread->values_note(number, comparison, reference, star,
                                          colour, observer);
                vsnet_thread->record_done(number, line);
            } else {
                vsnet_buffer->line_add<vsnet_line_write>(record, star, colour,
                                                         observer);
            }
        }
        summary.lines = number;
        if (!values.yield()) {
            summary.stopped = true;
            return summary;
        }
    }
    std_buffer.flush();
    if (vsnet_thread)
        vsnet_thread->finish(summary.lines);
    else
        vsnet_buffer->flush();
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
    // A regular file is read a second time for the vsnet report, which is
    // then written on a second thread.
    const std::unique_ptr<input_channel> input_again_file =
        input_file.reading_again();
    std::istream input_again(input_again_file.get());
    std::ostream std_report(&std_file);
    std::ostream vsnet_report(&vsnet_file);
    run_summary summary;
    try {
        summary = lines_convert(input, std_report, vsnet_report, values,
                                input_again_file ? &input_again : nullptr);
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
