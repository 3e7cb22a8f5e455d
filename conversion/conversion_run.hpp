// The conversion run: an input file to its two reports.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "window_values.hpp"

namespace lumdat {

// What a run did.
struct run_summary {
    std::uint64_t lines = 0; // lines converted (one line in each report each)
    bool stopped = false;    // the caller asked to stop; nothing was written
};

// Converts every line of `input` to one line of `std_report` and one of
// `vsnet_report`, each ended by CR LF, reading the per-record values from
// `values` and yielding to it after every record. Stops early when yield
// returns false. Throws conversion_error (with the line number, without a
// path) when a line or a value cannot be converted or a stream fails.
// Given `input_again`, a second reading of the same input from its start,
// the vsnet report is written from it on a second thread, with the same
// result; if the two readings differ the run fails ("the input changed
// while it was being converted"). `values` is only ever called on the
// caller's thread.
run_summary lines_convert(std::istream& input, std::ostream& std_report,
                          std::ostream& vsnet_report, window_values& values,
                          std::istream* input_again = nullptr);

// Performs one whole run: opens the input, then the std report, then the
// vsnet report at the paths `values` gives, converts, moves the finished
// reports into place and notifies "end of procedure". On failure or stop,
// reports already at those paths stay as they were. Throws conversion_error.
run_summary conversion_run(window_values& values);

}  // namespace lumdat
