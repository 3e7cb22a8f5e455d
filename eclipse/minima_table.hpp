// The table of minima an observer keeps across nights: one line per time of
// minimum in fixed columns, as the published lists give them, read, added
// to night after night and written whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/figure_lines.hpp"
#include "eclipse/light_elements.hpp"
#include "sky/calendar.hpp"
#include "sky/sky_dates.hpp"
#include "sky/time_scale.hpp"

namespace lumdat {

// The room of a star's name in the table.
inline constexpr std::size_t table_star_room = 30;

// A night's time of minimum as the table takes it, filled by the run from
// the minimum found and its own values.
struct table_minimum {
    std::string star;      // as the reports write it
    two_part_date time;    // the time of minimum
    time_scale scale = time_scale::bjd_tdb;
    double error = 0;      // days
    std::optional<minimum_type> type;  // as given; else from the elements
    std::string method;    // the method's short name ("symmetric fit")
    std::uint64_t points = 0;
    std::string filter;    // the colour code
    std::string observer;  // the observer code
};

// One line of the table.
struct minima_row {
    std::string star;
    two_part_date time;
    time_scale scale = time_scale::bjd_tdb;
    std::int64_t error = 0;            // millionths of a day
    std::optional<minimum_type> type;  // none: not known
    std::optional<double> cycle;       // E
    std::optional<std::int64_t> o_minus_c;  // millionths of a day
    std::string filter;
    std::uint64_t points = 0;
    std::string method;
    std::string observer;
    std::uint64_t line = 0;  // the table's line it was read from; 0: a night's
};

// A table: its star, the light elements its O - C are against, its lines.
struct minima_table {
    std::string star;
    std::optional<light_elements> elements;
    std::vector<minima_row> rows;
};

// Returns the table `text` holds (laid out as doc/eclipse_timing.md
// describes), or why it is not one: a conversion_error without a path, at
// the table's line at fault.
std::variant<minima_table, conversion_error> minima_table_read(std::string_view text);

// Returns the cycle, type and O - C of `row` against `elements`
// (minimum_cycle_find), or why not: a conversion_error without a path, at
// the row's line for its time (before 1960 on the other scale), at none for
// the star's position missing.
std::variant<minimum_cycle, conversion_error> row_cycle_find(
    const minima_row& row, const light_elements& elements,
    const std::optional<sky_position>& star);

// Returns the table as text: the header naming the star (and the elements,
// if any), the columns' titles, and a line per minimum in time order.
std::string minima_table_write(const minima_table& table);

// Returns the text of a new table of star `star` (blanks about it aside)
// that holds no minimum yet, its header naming `elements` if given; or why
// the table cannot name the star (a conversion_error without path, at line
// 0): a name the table could not read back.
std::variant<std::string, conversion_error> minima_table_start(
    std::string_view star, const std::optional<light_elements>& elements);

// A table with a night's minima added.
struct minima_table_added {
    std::string text;  // the table's text
    // Of the night's minima that are one (one cycle; without elements,
    // within a tenth of a day), the table keeps the one of the smallest
    // error: a line of figures (minima_left_out) for each kept that left
    // others out.
    std::vector<figure_line> left_out;
};

// Returns the table `table_text` (none: a new table) with the night's
// `minima` added, or why not (the first reason found; without a path, at
// the table's line at fault or 0). With `elements` (else the table's own,
// if any) every line's E, type and O - C are worked out anew and the header
// names the elements; a minimum on the other scale than theirs needs the
// star's position. A line's key is its cycle E (without elements: its
// time, within a tenth of a day): of the night's minima of one key the one
// of the smallest error is taken, the others left out and told; it
// replaces the table's lines of its key, so that a night added again
// replaces its lines. Refused: a minimum of another star than the table's,
// one in JD (UTC), a malformed table, a name, filter, method or observer
// code the table cannot hold, a new table without minima (whose star is not
// known).
std::variant<minima_table_added, conversion_error> minima_table_add(
    std::optional<std::string_view> table_text, std::span<const table_minimum> minima,
    const std::optional<light_elements>& elements, const std::optional<sky_position>& star);

}  // namespace lumdat
