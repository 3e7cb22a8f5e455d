// The conversion run: an input file to its two reports, landing whole.
#include "conversion_run.hpp"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>
#include <sys/stat.h>

#include "conversion_error.hpp"
#include "file_channels.hpp"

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

// One output of a run: its path and what it is.
struct output_name {
    const std::string* path;
    output_role role;
};

// Refuses a run whose output would replace its input or another of its
// outputs, before anything is written.
void outputs_check(const std::string& input_path,
                   const std::vector<output_name>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& path = *outputs[i].path;
        if (path.empty()) continue;
        if (is_same_file(path, input_path))
            throw output_error_make(path, failure_kind::output_is_input, outputs[i].role);
        for (std::size_t j = 0; j < i; ++j)
            if (!outputs[j].path->empty() &&
                is_same_file(path, *outputs[j].path)) {
                failure why;
                why.kind = failure_kind::outputs_same_file;
                why.role = outputs[i].role;
                why.other_role = outputs[j].role;
                throw conversion_error(path, 0, std::move(why));
            }
    }
}

}  // namespace

run_result conversion_run(const run_request& request,
                          const run_progress& progress,
                          record_observer* observer) {
    input_channel input(request.input_path);

    const std::vector<further_report*> further =
        observer ? observer->further_reports() : std::vector<further_report*>{};
    std::vector<output_name> outputs = {{&request.std_path, output_role::std_report},
                                        {&request.vsnet_path, output_role::vsnet_report}};
    for (const further_report* report : further)
        outputs.push_back({&report->path, report->role});
    outputs_check(request.input_path, outputs);

    // A table of minima is there to be added to: keeping existing reports
    // does not keep it.
    const auto kept = [&](output_role role) {
        return request.keep_existing && role != output_role::minima_table;
    };
    // A report that may not be replaced stops the run before any is made.
    for (const output_name& output : outputs) {
        if (output.path->empty()) continue;
        if (kept(output.role)) report_absent_check(*output.path, output.role);
        report_target_check(*output.path, output.role);
    }

    // Opened in this order, so that a missing input is told before an empty
    // report name.
    std::vector<std::unique_ptr<report_channel>> channels;
    for (const output_name& output : outputs)
        channels.push_back(std::make_unique<report_channel>(*output.path, output.role,
                                                            kept(output.role)));
    for (std::size_t i = 0; i < further.size(); ++i)
        further[i]->out = channels[2 + i].get();

    if (observer) observer->input_size_take(input.size());
    run_result result;
    try {
        result = lines_convert(input, *channels[0], *channels[1], request,
                               progress, observer);
        if (result.stopped) return result;
        if (observer) {
            run_stop stop(progress, result.lines);
            observer->run_close(stop);
            // Asked once more: a stop that came during the last of the
            // close still lands nothing.
            if (stop.is_stopped_now()) {
                result.stopped = true;
                return result;
            }
        }
    } catch (const conversion_error& e) {
        if (!e.path().empty()) throw;
        throw e.located(request.input_path, 0);
    }
    std::vector<report_channel*> landing;
    for (const auto& channel : channels) landing.push_back(channel.get());
    reports_land(landing);
    return result;
}

}  // namespace lumdat
