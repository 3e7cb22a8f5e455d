// The figures a run prints of its night, as data: what each line tells and
// its values, which every front end words in its own language.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace lumdat {

// What a line of figures tells. Its values, in order, are written with
// digits and codes only (numbers, dates, clock times, colour codes, scale
// names), so that no value needs translating.
enum class figure_kind {
    night_date,          // the night date; a second: the last exposure's
    exposures,           // how many lines are exposures
    other_lines,         // how many are not
    first_exposure,      // local time, UT date, UT time
    last_exposure,       // the same
    barycentric_span,    // first and last exposure as BJD_TDB
    heliocentric_span,   // the same as HJD (UTC)
    magnitude_span,      // brightest, faintest, colour code, amplitude
    check_less_comparison,  // mean; a second value: the standard deviation
    largest_jump,        // jump, from line, to line
    minimum_barycentric,    // BJD_TDB, HJD (UTC)
    minimum_utc,         // JD (UTC): no star position
    minimum_error,       // days, seconds
    minimum_noise,       // magnitudes a point; "estimated" or "given"; the
                         // residuals' correlation factor
    minimum_points,      // points, pairs, local first and last, UT first and last
    minimum_dip,         // depth, standard errors, terms
    minimum_kvw,         // time, error in days and seconds, KvW's own error
                         // (or ""), foldings, pairs, noise, "estimated" or
                         // "given", points resampled to (or "")
    minimum_kvw_none,    // why Kwee-van Woerden gives none: its words
    minima_list,         // star, time, scale, error, colour, points, method
};

// One line of figures.
struct figure_line {
    figure_kind kind;
    std::vector<std::string> values;
};

// Returns `lines` in English, each indented by two blanks, its label in a
// column of its own, and ended by "\n": as the command line prints them.
std::string figures_english(std::span<const figure_line> lines);

}  // namespace lumdat
