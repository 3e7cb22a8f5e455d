// The fields of an input line, read once for every use of the line.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumdat {

// A number read from a field: a whole count of units of its last decimal,
// so that it can be written again with the decimals it had.
struct decimal_field {
    std::int32_t units = 0;    // negative for a number below zero
    std::int8_t decimals = 0;  // digits after the point

    bool operator==(const decimal_field&) const = default;
};

// Reads `text` strictly: blanks (spaces, tabs) around it are ignored; what
// is left must be an optional sign, digits, an optional point and digits,
// with at least one digit and at most nine. Returns false for anything else.
bool decimal_read(std::string_view text, decimal_field& out);

// Returns the number `field` holds, rounded once to a double.
double decimal_value(const decimal_field& field);

// The fields of one input line (columns as in doc/formats.md), each read
// by decimal_read.
struct line_fields {
    decimal_field day, month, year, hour, minute, second;
    decimal_field exposure;  // seconds
    decimal_field check, comparison, variable;  // instrumental magnitudes
    bool two_decimals = false;  // the layout: magnitudes with two decimals
    // Every field is a number by decimal_read; when false, the fields hold
    // nothing to go by.
    bool is_clean = false;
    // The line has the shape the photometry program writes: date and time
    // two digits each and in the calendar's and the clock's ranges (day 1 to
    // 31, month 1 to 12, hour 0 to 23, minute and second 0 to 59), the
    // exposure three digits, and each magnitude blanks, an optional minus,
    // digits, the point and the layout's decimals, not a minus zero. Such a
    // line is clean.
    bool is_plain = false;
};

// The columns past which no field of a line reaches.
inline constexpr std::size_t line_columns_used = 60;

// Reads the fields of `line` into `out`.
void line_fields_read(std::string_view line, line_fields& out);

}  // namespace lumdat
