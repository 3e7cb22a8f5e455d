// The figures a run prints of its night, as data: what each line tells and
// its values, which every front end words in its own language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/words_language.hpp"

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
    airmass_span,        // the least and the most airmass
    magnitude_span,      // brightest, faintest, colour code, amplitude
    check_less_comparison,  // mean; a second value: the standard deviation
    largest_jump,        // jump, from line, to line
    minimum_barycentric,    // BJD_TDB, HJD (UTC)
    minimum_utc,         // JD (UTC): no star position
    minimum_cycle,       // E, "primary" or "secondary", C, its scale, O - C
    minimum_cycle_none,  // why the minimum has no cycle: its words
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
    fitted_elements,     // M0, its error, its scale, P, its error; "outside"
                         // where they cannot be given as light elements
    fit_scatter,         // minima, chi-square per degree of freedom (or ""),
                         // the errors' factor (or ""), correlation of M0 and P
    minima_left_out,     // of a night's minima of one key, how many the table
                         // of minima left out; the key's cycle E (or "":
                         // none, a tenth of a day); the time kept, its
                         // scale, its error; the first and the last left out
};

// One line of figures.
struct figure_line {
    figure_kind kind;
    std::vector<std::string> values;
};

// Returns the text of `line` in `language`, without its label.
std::string figure_words(const figure_line& line,
                         words_language language = words_language::english);

// Where the lines of figures are read, which sets how their labels stand.
enum class figures_reader : std::uint8_t {
    // The page: an English label in a column of its own; a Japanese one,
    // whose width the page's font may not keep, followed by a colon.
    page,
    // A terminal: every label in a column by its display width, and the
    // minima list line in English in every language, as scripts read it.
    terminal,
};

// Returns `lines` in `language`, each indented by two blanks and ended by
// "\n", their labels as `reader` reads them.
std::string figures_text(std::span<const figure_line> lines,
                         words_language language = words_language::english,
                         figures_reader reader = figures_reader::page);

// Returns the columns `text` (UTF-8) takes in a terminal: two for each
// wide character of East Asian scripts, one for any other.
std::size_t display_width(std::string_view text);

}  // namespace lumdat
