// The conversion run: an input file to its two reports.
#include "conversion_run.hpp"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>

#include "conversion_error.hpp"
#include "fast_reduce.hpp"
#include "file_channels.hpp"
#include "line_reader.hpp"
#include "record_reduce.hpp"
#include "report_buffer.hpp"
#include "report_lines.hpp"

namespace lumdat {
namespace {

// True when `a` and `b` name one file: the same inode where both exist,
// else the same absolute path once "." and ".." are resolved.
bool is_same_file(const std::string& a, const std::string& b) {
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

// One output of a run: its path and the name messages give it.
struct output_name {
    const std::string* path;
    std::string role;
};

// Refuses a run whose output would replace its input or another of its
// outputs, before anything is written.
void outputs_check(const std::string& input_path,
                   const std::vector<output_name>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& path = *outputs[i].path;
        if (path.empty()) continue;
        if (is_same_file(path, input_path))
            throw conversion_error(path, 0, 0,
                                   "the " + outputs[i].role +
                                       " would replace the input file");
        for (std::size_t j = 0; j < i; ++j)
            if (!outputs[j].path->empty() &&
                is_same_file(path, *outputs[j].path))
                throw conversion_error(path, 0, 0,
                                       "the " + outputs[j].role + " and the " +
                                           outputs[i].role +
                                           " are the same file");
    }
}

}  // namespace

namespace {

// One line read into `fields`, and when it is ordinary, converted to both
// of its report lines: everything in one body, so that its numbers can stay
// in registers.
[[gnu::flatten]] bool ordinary_line_convert(
    std::string_view line, line_fields& fields, bool reference_is_comparison,
    const std::optional<std::int64_t>& reference_thousandths, report_numbers& numbers,
    const line_texts& texts, report_buffer& std_buffer,
    report_buffer& vsnet_buffer) {
    line_fields_read(line, fields);
    if (!reference_thousandths ||
        !report_numbers_fast(fields, reference_is_comparison,
                             *reference_thousandths, numbers))
        return false;
    std_buffer.line_add<std_line_write>(numbers, texts);
    vsnet_buffer.line_add<vsnet_line_write>(numbers, texts);
    return true;
}

}  // namespace

run_result lines_convert(std::streambuf& input, std::streambuf& std_report,
                         std::streambuf& vsnet_report, const run_request& request,
                         const run_progress& progress, record_observer* observer) {
    run_result result;
    line_reader reader(input, line_columns_used);
    report_buffer std_buffer(std_report, "std report");
    report_buffer vsnet_buffer(vsnet_report, "vsnet report");
    const line_texts texts(request.star_name, request.colour_code,
                           request.observer_code);

    // Ordinary lines are worked out in whole numbers, with the same result;
    // the others take the general way.
    const reference_magnitude& reference = request.reference;
    const bool is_comparison = request.reference_is_comparison;
    line_fields fields;
    report_numbers numbers;

    std::string_view line;
    while (reader.next(line)) {
        const std::uint64_t number = result.lines + 1;
        if (!ordinary_line_convert(line, fields, is_comparison, reference.thousandths,
                                   numbers, texts, std_buffer, vsnet_buffer)) {
            try {
                numbers = report_numbers_make(
                    record_reduce(line, is_comparison, reference.value));
            } catch (const conversion_error& e) {
                throw conversion_error({}, number, e.code(), e.detail());
            }
            std_buffer.line_add<std_line_write>(numbers, texts);
            vsnet_buffer.line_add<vsnet_line_write>(numbers, texts);
        }
        if (observer) observer->record_take(number, fields, numbers);
        result.lines = number;
        if (number % progress_interval == 0 && progress && !progress(number)) {
            result.stopped = true;
            return result;
        }
    }
    std_buffer.flush();
    vsnet_buffer.flush();
    return result;
}

run_result conversion_run(const run_request& request,
                          const run_progress& progress,
                          record_observer* observer) {
    input_channel input(request.input_path);

    const std::vector<further_report*> further =
        observer ? observer->further_reports() : std::vector<further_report*>{};
    std::vector<output_name> outputs = {{&request.std_path, "std report"},
                                        {&request.vsnet_path, "vsnet report"}};
    for (const further_report* report : further)
        outputs.push_back({&report->path, report->role});
    outputs_check(request.input_path, outputs);

    // A report that may not be replaced stops the run before any is made.
    for (const output_name& output : outputs)
        if (!output.path->empty()) report_target_check(*output.path, output.role);

    // Opened in this order, so that a missing input is told before an empty
    // report name.
    std::vector<std::unique_ptr<report_channel>> channels;
    for (const output_name& output : outputs)
        channels.push_back(
            std::make_unique<report_channel>(*output.path, output.role));
    for (std::size_t i = 0; i < further.size(); ++i)
        further[i]->out = channels[2 + i].get();

    run_result result;
    try {
        result = lines_convert(input, *channels[0], *channels[1], request,
                               progress, observer);
        if (result.stopped) return result;
        if (observer) observer->run_close();
    } catch (const conversion_error& e) {
        if (!e.path().empty()) throw;
        throw conversion_error(request.input_path, e.line(), e.code(),
                               e.detail());
    }
    std::vector<report_channel*> landing;
    for (const auto& channel : channels) landing.push_back(channel.get());
    reports_land(landing);
    return result;
}

}  // namespace lumdat
