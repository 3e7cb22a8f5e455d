// An input line's fields read one by one from their columns, for checking
// line_fields_read in tests and fuzzing.
#pragma once

#include <string_view>

#include "conversion/line_fields.hpp"

namespace lumdat::test {

// Reads every field of `line` by decimal_read from its columns, as
// doc/formats.md gives them; false when one is not a number.
inline bool fields_by_columns(std::string_view line, line_fields& f) {
    const auto at = [line](std::size_t column, std::size_t width) {
        return column - 1 < line.size() ? line.substr(column - 1, width)
                                        : std::string_view();
    };
    f.two_decimals = line.size() >= 35 && line[34] == ' ';
    const bool two = f.two_decimals;
    return decimal_read(at(1, 2), f.day) && decimal_read(at(4, 2), f.month) &&
           decimal_read(at(7, 2), f.year) && decimal_read(at(10, 2), f.hour) &&
           decimal_read(at(13, 2), f.minute) && decimal_read(at(16, 2), f.second) &&
           decimal_read(at(19, 3), f.exposure) &&
           decimal_read(two ? at(29, 6) : at(29, 7), f.check) &&
           decimal_read(two ? at(41, 6) : at(42, 7), f.comparison) &&
           decimal_read(two ? at(52, 6) : at(54, 7), f.variable);
}

// True when `a` and `b` hold the same fields and layout.
inline bool fields_equal(const line_fields& a, const line_fields& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year &&
           a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
           a.exposure == b.exposure && a.check == b.check &&
           a.comparison == b.comparison && a.variable == b.variable &&
           a.two_decimals == b.two_decimals;
}

// True when `f`, read by line_fields_read from `line`, agrees with the
// fields read from their columns: clean exactly when they are numbers,
// plain only when clean, and the same fields then.
inline bool fields_agree(std::string_view line, const line_fields& f) {
    line_fields expected;
    const bool clean = fields_by_columns(line, expected);
    return f.is_clean == clean && (!f.is_plain || clean) &&
           (!clean || fields_equal(f, expected));
}

}  // namespace lumdat::test
