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

#include "sky/calendar.hpp"
#include "conversion/conversion_error.hpp"
#include "eclipse/light_elements.hpp"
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

// Returns the table as text: the header naming the star (and the elements,
// if any), the columns' titles, and a line per minimum in time order.
std::string minima_table_write(const minima_table& table);

// Returns the text of a new table of star `star` (blanks about it aside)
// that holds no minimum yet, its header naming `elements` if given; or why
// the table cannot name the star (a conversion_error without path, at line
// 0): a name the table could not read back.
std::variant<std::string, conversion_error> minima_table_start(
    std::string_view star, const std::optional<light_elements>& elements);

// Returns the text of the table `table_text` (none: a new table) with the
// night's `minima` added, or why not (the first reason found; without a
// path, at the table's line at fault or 0). With `elements` (else the
// table's own, if any) every line's E, type and O - C are worked out anew
// and the header names the elements; a minimum on the other scale than
// theirs needs the star's position. A minimum replaces the lines of the
// same cycle E (without elements: those within a tenth of a day of its
// time), so that a night added again replaces its lines. Refused: a
// minimum of another star than the table's, one in JD (UTC), a malformed
// table, a name, filter, method or observer code the table cannot hold, a
// new table without minima (whose star is not known).
std::variant<std::string, conversion_error> minima_table_add(
    std::optional<std::string_view> table_text, std::span<const table_minimum> minima,
    const std::optional<light_elements>& elements, const std::optional<sky_position>& star);

}  // namespace lumdat
