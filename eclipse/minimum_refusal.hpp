// Why points, or a dip in them, give no time of minimum: the reasons as
// data, and their words in English or Japanese.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "conversion/words_language.hpp"

namespace lumdat {

// Why points give no time of minimum. The numbers a reason refers to are
// in minimum_refusal, named there.
enum class minimum_refusal_reason {
    sizes_differ,          // measured: the times, least: the magnitudes
    foldings_bad,          // measured: the foldings asked for
    noise_bad,             // the noise given is not a positive number
    points_too_few,        // measured < least points; resampled: after resampling
    not_a_number,          // point
    times_not_rising,      // point
    curve_flat,            // every magnitude the same
    too_uneven,            // the grid to resample onto would be too large
    minimum_at_end,        // the faintest part lies at an end of the points
    dip_not_significant,   // measured: the weaker branch's rise in its errors, least
    branch_shallow,        // branch: comes back measured < least of the depth
    pairs_too_few,         // measured < least points on `branch` (or each side)
    curve_not_symmetric,   // measured: the residuals' scatter over the noise, least: its limit
    dip_points_too_few,    // measured < least points in the dip for its curve
    middle_outside_dip,    // the fitted middle left the dip or would not settle
    folds_show_no_minimum, // Kwee-van Woerden: the sums of squares have no minimum
    vertex_outside_folds,  // Kwee-van Woerden: their parabola's vertex lies beyond them
    range_empty,           // no exposure lies in the range asked for
    time_repeated,         // time: two exposures share it
};

// A branch of an eclipse.
enum class minimum_branch { none, ingress, egress };

// Why points, or one dip in them, give no time of minimum.
struct minimum_refusal {
    minimum_refusal_reason reason = minimum_refusal_reason::points_too_few;
    double measured = 0;  // what the points gave: a count, a share, a ratio
    double least = 0;     // what it has to reach (for a ratio: at most)
    std::size_t point = 0;  // the point at fault, from 1
    bool resampled = false;
    minimum_branch branch = minimum_branch::none;
    // Where the dip refused lies, on the times' scale; none for the
    // points as a whole.
    std::optional<double> time;
};

// Returns a refusal for `reason`, with what the points gave and what they
// had to reach.
minimum_refusal minimum_refusal_make(minimum_refusal_reason reason, double measured = 0,
                                     double least = 0);

// Returns the refusal in words of `language`, as the command line prints
// it after "no time of minimum: ".
std::string minimum_refusal_text(const minimum_refusal& refusal,
                                 words_language language = words_language::english);

}  // namespace lumdat
