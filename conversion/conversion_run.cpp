// The conversion run: an input file to its two reports, landing whole.
#include "conversion/conversion_run.hpp"

#include <memory>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/file_channels.hpp"

namespace lumdat {
namespace {

// One output of a run: its path and what it is.
struct output_name {
    const std::string* path;
    output_role role;
};

// Refuses a run whose output would replace its input or another of its
// outputs, before anything is written.
void outputs_check(const std::string& input_path,
                   const std::vector<output_name>& outputs) {
    std::vector<run_file> earlier = {{input_path, output_role::none}};
    for (const output_name& output : outputs) {
        files_apart_check({*output.path, output.role}, earlier);
        earlier.push_back({*output.path, output.role});
    }
}

}  // namespace

void files_apart_check(const run_file& file, std::span<const run_file> others) {
    if (file.path.empty()) return;
    for (const run_file& other : others) {
        if (other.path.empty() || !is_same_file(file.path, other.path)) continue;
        if (other.role == output_role::none)
            throw output_error_make(file.path, failure_kind::output_is_input, file.role);
        failure why;
        why.kind = failure_kind::outputs_same_file;
        why.role = file.role;
        why.other_role = other.role;
        throw conversion_error(file.path, 0, std::move(why));
    }
}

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
