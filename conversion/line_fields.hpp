// The fields of an input line, read once for every use of the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/month_days.hpp"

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

// Returns the number of `units` of the `decimals`th decimal (0 to 22),
// rounded once to a double.
double decimal_value(std::int64_t units, int decimals);

// Returns the number `field` holds, rounded once to a double.
inline double decimal_value(const decimal_field& field) {
    return decimal_value(field.units, field.decimals);
}

// A number exactly, as a count of units of its last decimal.
struct exact_decimal {
    std::int64_t units = 0;
    int decimals = 0;

    bool operator==(const exact_decimal&) const = default;
};

// Returns `a` less `b` exactly, with the more decimals of the two.
exact_decimal decimal_difference(const decimal_field& a, const decimal_field& b);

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

// Which of the check and comparison star's magnitudes a reading takes: both,
// or only the reference star's, which is all the reports need. The other
// star's field then holds nothing to go by, and whether a line is plain
// says nothing of it.
enum class star_fields { every, comparison_reference, check_reference };

// Where a field of an input line stands: its first column (from 0) and
// its width.
struct field_place {
    std::size_t start;
    std::size_t width;
};

// Where the three stars' magnitudes stand in one of the two layouts, with
// how many decimals they are written and the length a line needs to hold
// them.
struct magnitude_places {
    field_place check, comparison, variable;
    int decimals;
    std::size_t length;
};

// The columns of an input line, as doc/formats.md gives them: the one table
// every reader of a line takes them from.
namespace line_columns {
inline constexpr field_place day{0, 2}, month{3, 2}, year{6, 2};
inline constexpr field_place hour{9, 2}, minute{12, 2}, second{15, 2};
inline constexpr field_place exposure{18, 3};
// A blank here marks the two-decimal layout; anything else, or a line too
// short to reach it, the three-decimal one.
inline constexpr std::size_t layout_mark = 34;
inline constexpr magnitude_places two_decimal{{28, 6}, {40, 6}, {51, 6}, 2, 57};
inline constexpr magnitude_places three_decimal{{28, 7}, {41, 7}, {53, 7}, 3, 60};
}  // namespace line_columns

// The columns past which no field of a line reaches.
inline constexpr std::size_t line_columns_used = line_columns::three_decimal.length;

// Returns true when `line` has the two-decimal layout.
inline bool is_two_decimal_layout(std::string_view line) {
    return line.size() > line_columns::layout_mark && line[line_columns::layout_mark] == ' ';
}

// Returns the field at `place` of `line`, cut short by the line's end.
std::string_view field_text(std::string_view line, field_place place);

// Reads every field of `line` by decimal_read into `out`; false when one
// is not a number. line_fields_read's way for a line that is not plain.
bool line_fields_read_general(std::string_view line, line_fields& out);

// The reading of a plain line, inline where lines are read: nearly every
// line is one.
namespace line_fields_detail {

// The two digits at `text` as a number, or -1 when they are not digits.
[[gnu::always_inline]] inline int two_digits_read(const char* text) {
    const unsigned tens = static_cast<unsigned char>(text[0]) - unsigned{'0'};
    const unsigned ones = static_cast<unsigned char>(text[1]) - unsigned{'0'};
    if (tens > 9 || ones > 9) return -1;
    return static_cast<int>(tens * 10 + ones);
}

// Reads the first 21 columns of a line of at least that length,
// "dd/mm/yy hh:mm:ss eee", when every field is all digits (the separators
// are not looked at) and the date and time are in their ranges.
[[gnu::always_inline]] inline bool plain_start_read(const char* text,
                                                    line_fields& out) {
    namespace at = line_columns;
    static_assert(at::exposure.width == 3);
    const int day = two_digits_read(text + at::day.start);
    const int month = two_digits_read(text + at::month.start);
    const int year = two_digits_read(text + at::year.start);
    const int hour = two_digits_read(text + at::hour.start);
    const int minute = two_digits_read(text + at::minute.start);
    const int second = two_digits_read(text + at::second.start);
    const int hundreds = two_digits_read(text + at::exposure.start);
    const unsigned ones =
        static_cast<unsigned char>(text[at::exposure.start + 2]) - unsigned{'0'};
    // A field that is not two digits reads as -1, out of every range.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || hundreds < 0 || ones > 9)
        return false;
    out.day = {day, 0};
    out.month = {month, 0};
    out.year = {year, 0};
    out.hour = {hour, 0};
    out.minute = {minute, 0};
    out.second = {second, 0};
    out.exposure = {hundreds * 10 + static_cast<int>(ones), 0};
    return true;
}

// The magnitude field `width` wide at `text`, when it has the shape the
// photometry program writes: blanks, an optional minus, digits, the point,
// the layout's `decimals` decimals, blanks. False for any other text, and
// for a minus zero.
template <std::size_t width, int decimals>
[[gnu::always_inline]] inline bool plain_magnitude_read(const char* text,
                                                        decimal_field& out) {
    // Both layouts leave three columns before the point of a field that
    // ends in a digit: the program's own, read without a loop.
    static_assert(width - 1 - decimals == 3);
    std::int32_t fraction = 0;
    bool plain;
    std::int32_t integer;
    bool minus;
    if (text[width - 1] != ' ') {
        plain = text[3] == '.';
        for (std::size_t i = 4; i < width; ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            plain = plain && digit < 10;
            fraction = fraction * 10 + static_cast<std::int32_t>(digit);
        }
        // "ddd", " dd", "-dd", "  d" or " -d".
        const unsigned hundreds = static_cast<unsigned char>(text[0]) - unsigned{'0'};
        const unsigned tens = static_cast<unsigned char>(text[1]) - unsigned{'0'};
        const unsigned ones = static_cast<unsigned char>(text[2]) - unsigned{'0'};
        if (ones > 9) return false;
        if (tens <= 9) {
            integer = static_cast<std::int32_t>(tens * 10 + ones);
            minus = text[0] == '-';
            if (hundreds <= 9) integer += static_cast<std::int32_t>(hundreds * 100);
            else plain = plain && (minus || text[0] == ' ');
        } else {
            integer = static_cast<std::int32_t>(ones);
            minus = text[1] == '-';
            plain = plain && text[0] == ' ' && (minus || text[1] == ' ');
        }
    } else {
        // Blanks after the decimals move the point to the left.
        std::size_t end = width - 1;
        while (end > decimals + 1 && text[end - 1] == ' ') --end;
        const std::size_t point = end - 1 - decimals;
        plain = text[point] == '.';
        for (std::size_t i = point + 1; i < end; ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            plain = plain && digit < 10;
            fraction = fraction * 10 + static_cast<std::int32_t>(digit);
        }
        std::size_t i = point;
        std::int32_t scale = 1;
        integer = 0;
        while (i > 0 && static_cast<unsigned char>(text[i - 1] - '0') < 10) {
            integer += (text[i - 1] - '0') * scale;
            scale *= 10;
            --i;
        }
        minus = i > 0 && text[i - 1] == '-';
        i -= minus;
        while (i > 0 && text[i - 1] == ' ') --i;
        plain = plain && scale != 1 && i == 0;
    }
    // A minus zero is not plain: the general way keeps its sign.
    if (!plain || (minus && integer == 0 && fraction == 0)) return false;
    const std::int32_t units = integer * (decimals == 2 ? 100 : 1000) + fraction;
    out = {minus ? -units : units, decimals};
    return true;
}

// The three magnitude fields of layout `at` from `text`, less the one
// `wanted` leaves out.
template <const magnitude_places& at>
[[gnu::always_inline]] inline bool plain_magnitudes_read(const char* text,
                                                         star_fields wanted,
                                                         line_fields& out) {
    constexpr std::size_t width = at.check.width;
    static_assert(at.comparison.width == width && at.variable.width == width);
    return (wanted == star_fields::comparison_reference ||
            plain_magnitude_read<width, at.decimals>(text + at.check.start, out.check)) &&
           (wanted == star_fields::check_reference ||
            plain_magnitude_read<width, at.decimals>(text + at.comparison.start,
                                                     out.comparison)) &&
           plain_magnitude_read<width, at.decimals>(text + at.variable.start, out.variable);
}

// Reads a line of the shape the photometry program writes; false for any
// other line.
[[gnu::always_inline]] inline bool plain_read(std::string_view line,
                                              star_fields wanted, line_fields& out) {
    if (line.size() < line_columns::two_decimal.length) return false;
    const char* const text = line.data();
    if (!plain_start_read(text, out)) return false;
    out.two_decimals = line[line_columns::layout_mark] == ' ';
    if (out.two_decimals)
        return plain_magnitudes_read<line_columns::two_decimal>(text, wanted, out);
    return line.size() >= line_columns::three_decimal.length &&
           plain_magnitudes_read<line_columns::three_decimal>(text, wanted, out);
}

}  // namespace line_fields_detail

// Returns true when the fields read are an exposure's: every one a number,
// the date a real date of 2000 to 2099, hour 0 to 23, minute and second 0
// to 59 (whole numbers), and the exposure not below zero with at most two
// decimals. The night's outputs take only those; a field not read (of a
// plain line, the star `star_fields` left out) is not looked at.
bool is_exposure_general(const line_fields& fields);

// The same, at the cost of a look at the month's length for a plain line,
// whose fields are already in their ranges.
inline bool is_exposure(const line_fields& fields) {
    if (fields.is_plain)
        return fields.day.units <= month_length_get(fields.month.units, fields.year.units);
    return is_exposure_general(fields);
}

// Reads the fields of `line` into `out`; of a plain line, only the
// magnitudes `wanted` asks for.
[[gnu::always_inline]] inline void line_fields_read(
    std::string_view line, line_fields& out, star_fields wanted = star_fields::every) {
    out.is_plain = line_fields_detail::plain_read(line, wanted, out);
    out.is_clean = out.is_plain || line_fields_read_general(line, out);
}

}  // namespace lumdat
