// The conversion run: an input file to its two reports.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

#include "report_lines.hpp"

namespace lumdat {

// What a run is asked to do, taken once when it starts: the paths and the
// values typed for it. Defaults are the window's initial texts.
struct run_request {
    std::string input_path;
    std::string std_path;
    std::string vsnet_path;
    bool reference_is_comparison = true;  // false: the check star
    std::string reference_magnitude = "10.0";  // as typed
    std::string star_name = "CASRZ";
    std::string colour_code = "Rc";
    std::string observer_code = "Abc";
};

// The values every line of a run is converted with.
struct run_values {
    bool reference_is_comparison = true;
    double reference_magnitude = 10.0;
    std::string star_name = "CASRZ";
    std::string colour_code = "Rc";
    std::string observer_code = "Abc";
};

// Returns the request's values, its reference magnitude read by
// reference_magnitude_read. Throws conversion_error when that is refused.
run_values run_values_make(const run_request& request);

// Told the number of lines converted so far, every few thousand lines;
// returns false to ask the run to stop. Called on the run's thread.
using run_progress = std::function<bool(std::uint64_t lines)>;

// The number of lines between two calls of a run's progress hook.
inline constexpr std::uint64_t progress_interval = 4096;

// Sees every line a run converts (its first line_columns_used bytes) with
// the numbers its report lines were written with, in input order, on the
// run's thread; a further report made from the same lines implements it.
class record_observer {
public:
    virtual ~record_observer() = default;
    // Takes the file the observer's report is written to, before the first
    // line; an observer whose report has no file is not given one.
    virtual void report_open(std::streambuf& out) { (void)out; }
    // Takes line `number` (from 1) and the numbers of its report lines.
    virtual void record_take(std::uint64_t number, std::string_view line,
                             const report_numbers& numbers) = 0;
    // Finishes the report once every line is converted; not called when the
    // run stops or fails, whose files are thrown away.
    virtual void report_close() {}
};

// A further report of a run: made by `maker`, written to `path` (none when
// empty), and landing together with the std and vsnet reports. `role`
// names it in messages ("AAVSO report").
struct extra_report {
    record_observer* maker = nullptr;
    std::string path;
    std::string role;
};

// What a run did.
struct run_result {
    std::uint64_t lines = 0;  // lines converted (one line in each report each)
    bool stopped = false;     // the caller asked to stop; nothing was replaced
};

// Converts every line of `input` to one line of `std_report` and one of
// `vsnet_report`, each ended by CR LF, and shows each to `observers`. Stops
// early when `progress` returns false. Throws conversion_error (with the
// line number, without a path) when a line cannot be converted or a stream
// fails.
run_result lines_convert(std::streambuf& input, std::streambuf& std_report,
                         std::streambuf& vsnet_report, const run_values& values,
                         const run_progress& progress = {},
                         std::span<record_observer* const> observers = {});

// Performs one whole run: checks the reference magnitude, opens the input,
// then the std report, then the vsnet report (and the extra reports), and
// converts. Every report is written to a temporary beside it; only when the
// whole input converted are all of them made durable and moved into place
// together. On failure or stop, files already at those paths stay as they
// were. Throws conversion_error.
run_result conversion_run(const run_request& request,
                          const run_progress& progress = {},
                          std::span<const extra_report> extras = {});

}  // namespace lumdat
