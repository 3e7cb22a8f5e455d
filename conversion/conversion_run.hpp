// The conversion run: an input file to its two reports.
#pragma once

#include <cstdint>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

#include "conversion/failure.hpp"
#include "conversion/line_fields.hpp"
#include "conversion/reference_magnitude.hpp"
#include "conversion/report_lines.hpp"
#include "conversion/run_stop.hpp"

namespace lumdat {

// What a run is asked to do, taken once when it starts: the paths and the
// values typed for it. Defaults are the window's initial texts.
struct run_request {
    std::string input_path;
    std::string std_path;
    std::string vsnet_path;
    bool reference_is_comparison = true;  // false: the check star
    reference_magnitude reference;        // by reference_magnitude_read
    std::string star_name = "CASRZ";
    std::string colour_code = "Rc";
    std::string observer_code = "Abc";
    // The input's local time less UT, in minutes: Japan's, UT + 9 h, unless
    // given (utc_offset_read).
    int utc_offset_minutes = 9 * 60;
    // No output may replace a file: a run whose outputs exist is refused
    // before anything is written, and one made by someone else while the
    // run converts is kept, the run failing.
    bool keep_existing = false;
};

// A file written from a run's lines besides the two reports: landing
// together with them, at `path`. `role` says what it is.
struct further_report {
    std::string path;
    output_role role = output_role::none;
    std::streambuf* out = nullptr;  // set by the run before the first line
};

// What a run hands its observer of a converted line, each value made once:
// the fields as read, the numbers its report lines were written with, and
// what the night's outputs take of the magnitudes.
struct line_values {
    line_fields fields;
    report_numbers numbers;
    // The fields are an exposure's (is_exposure); the others' values are
    // nothing to go by.
    bool is_exposure = false;
    // The calibrated magnitude before rounding: the variable less the
    // reference star plus the reference magnitude, in doubles.
    double magnitude = 0;
    // The check star less the comparison star, exactly.
    exact_decimal check_less_comparison;
};

// Sees every line a run converts, with its values, in input order, on the
// run's thread.
class record_observer {
public:
    virtual ~record_observer() = default;
    // Returns the files the observer writes; a run opens each before the
    // first line and sets its `out`.
    virtual std::vector<further_report*> further_reports() { return {}; }
    // Told the input's size in bytes, where the run knows it, before the
    // first line.
    virtual void input_size_take(std::uint64_t /*bytes*/) {}
    // Takes line `number` (from 1) and its values. Where the fields are not
    // clean (line_fields::is_clean), the magnitudes are no numbers to go by.
    virtual void record_take(std::uint64_t number, const line_values& values) = 0;
    // Finishes the further reports once every line is converted, asking
    // `stop` as it goes and returning early once it says stop; not called
    // when the run stops or fails before, whose files are thrown away.
    virtual void run_close(run_stop& /*stop*/) {}
};

// What a run did.
struct run_result {
    std::uint64_t lines = 0;  // lines converted (one line in each report each)
    bool stopped = false;     // the caller asked to stop; nothing was replaced
    // Lines that are no exposure (is_exposure: a heading, a blank line, a
    // line of another file), whose report lines are written as they read,
    // and the numbers of the first few of them.
    std::uint64_t other_lines = 0;
    std::vector<std::uint64_t> first_other_lines;
};

// The most line numbers a run_result keeps of the lines that are no
// exposure.
inline constexpr std::size_t other_lines_kept = 5;

// Converts every line of `input` to one line of `std_report` and one of
// `vsnet_report`, each ended by CR LF, with the values of `request` (its
// paths are not used), and shows each to `observer`. Stops early when
// `progress` returns false. Throws conversion_error (with the line number,
// without a path) when a line cannot be converted or a stream fails.
run_result lines_convert(std::streambuf& input, std::streambuf& std_report,
                         std::streambuf& vsnet_report, const run_request& request,
                         const run_progress& progress = {},
                         record_observer* observer = nullptr);

// A file a run reads or writes, as a refusal names it: its path, and its
// role (none: the input).
struct run_file {
    std::string path;
    output_role role = output_role::none;
};

// Refuses `file` when it is one file (is_same_file) with any of `others`,
// before either is touched: throws conversion_error naming its path,
// output_is_input when the other is the input, else outputs_same_file.
// Files without a path are passed over.
void files_apart_check(const run_file& file, std::span<const run_file> others);

// Performs one whole run: opens the input, then the std report, then the
// vsnet report (and the observer's further reports), and converts. Every
// report is written to a temporary beside it; only when the whole input
// converted and the observer has closed are all of them made durable and
// moved into place together. `progress` is asked through the lines and,
// with an observer, through its close (run_stop) and once more before
// anything lands. On failure or stop, files already at those paths stay as
// they were. Throws conversion_error.
run_result conversion_run(const run_request& request,
                          const run_progress& progress = {},
                          record_observer* observer = nullptr);

}  // namespace lumdat
