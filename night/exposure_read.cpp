// Strict reading of an input line as an exposure, for the night's further
// outputs (summary, plot, AAVSO report).
#include "exposure_read.hpp"

#include <array>

#include "calendar.hpp"
#include "fixed_point.hpp"
#include "plain_fields.hpp"
#include "powers_of_ten.hpp"

namespace lumdat {
namespace {

constexpr int digits_max = 9;  // below 2^31 as a count

// The days from 1970-01-01 to 1 January of 2000 to 2099, and from 1 January
// to the first of each month of a common year.
constexpr auto year_starts = [] {
    std::array<std::int64_t, 100> days{};
    for (int year = 0; year < 100; ++year)
        days[static_cast<std::size_t>(year)] = days_from_civil({2000 + year, 1, 1});
    return days;
}();
constexpr std::array<int, 12> month_starts = {0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The field at 1-based `column`, `width` wide, cut short by the line's end.
[[gnu::always_inline]] inline std::string_view field_text(std::string_view line,
                                                          std::size_t column,
                                                          std::size_t width) {
    const std::size_t start = column - 1;
    if (start >= line.size()) return {};
    const std::size_t rest = line.size() - start;
    return {line.data() + start, rest < width ? rest : width};
}

// decimal_read, inline where the fields are read.
[[gnu::always_inline]] inline bool decimal_parse(std::string_view text,
                                                 decimal_field& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && is_blank(*p)) ++p;
    while (p != end && is_blank(end[-1])) --end;
    const bool minus = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    std::int32_t units = 0;
    int digits = 0;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p, ++digits)
        units = units * 10 + (*p - '0');
    int decimals = 0;
    if (p != end && *p == '.') {
        for (++p; p != end && static_cast<unsigned char>(*p - '0') < 10;
             ++p, ++decimals)
            units = units * 10 + (*p - '0');
    }
    digits += decimals;
    // Nothing may follow; nine digits at most keep the count exact.
    if (p != end || digits == 0 || digits > digits_max) return false;
    out.units = minus ? -units : units;
    out.decimals = static_cast<std::int8_t>(decimals);
    return true;
}

// Reads a whole number from `lowest` to `highest` at the field.
[[gnu::always_inline]] inline bool whole_read(std::string_view line,
                                              std::size_t column,
                                              std::size_t width, int lowest,
                                              int highest, int& out) {
    decimal_field field;
    if (!decimal_parse(field_text(line, column, width), field)) return false;
    const auto scale = static_cast<std::int32_t>(whole_tens[static_cast<std::size_t>(field.decimals)]);
    if (field.units % scale != 0) return false;
    out = field.units / scale;
    return out >= lowest && out <= highest;
}

}  // namespace

bool decimal_read(std::string_view text, decimal_field& out) {
    return decimal_parse(text, out);
}

double decimal_value(const decimal_field& field) {
    // Both operands are exact, so the one division rounds correctly, as
    // field_read does.
    return field.units / exact_tens[static_cast<std::size_t>(field.decimals)];
}

char* decimal_write(char* out, const decimal_field& field) {
    const bool negative = field.units < 0;
    return fixed_point_write(
        out, negative,
        negative ? 0u - static_cast<std::uint32_t>(field.units)
                 : static_cast<std::uint32_t>(field.units),
        field.decimals);
}

namespace {

// The magnitude field `width` wide at `text` read by magnitude_units_read.
template <std::size_t width, int decimals>
[[gnu::always_inline]] inline bool plain_magnitude_read(const char* text,
                                                        decimal_field& out) {
    std::int64_t units;
    if (!magnitude_units_read<width, decimals>(text, units)) return false;
    out.units = static_cast<std::int32_t>(units);
    out.decimals = decimals;
    return true;
}

// Reads the fields of a line as the photometry program writes them at their
// fixed places (dates and times two digits and in range, the exposure three
// digits, magnitudes with the layout's decimals), as the general route
// would. False for a line with any other field, which the general route
// then reads.
[[gnu::always_inline]] inline bool plain_read(std::string_view line,
                                              plain_start& start,
                                              decimal_field& length,
                                              exposure& out) {
    if (line.size() < two_decimal_length) return false;
    const char* const text = line.data();
    if (!plain_start_read(text, start)) return false;
    const bool two_decimals = has_two_decimals(line);
    if (!two_decimals && line.size() < three_decimal_length) return false;
    const auto& at = two_decimals ? two_decimal_fields : three_decimal_fields;
    const bool plain =
        two_decimals ? plain_magnitude_read<6, 2>(text + at[0], out.check) &&
                           plain_magnitude_read<6, 2>(text + at[1], out.comparison) &&
                           plain_magnitude_read<6, 2>(text + at[2], out.variable)
                     : plain_magnitude_read<7, 3>(text + at[0], out.check) &&
                           plain_magnitude_read<7, 3>(text + at[1], out.comparison) &&
                           plain_magnitude_read<7, 3>(text + at[2], out.variable);
    if (!plain) return false;
    length.units = start.exposure;
    length.decimals = 0;
    return true;
}

// Reads the fields of any line by the general readers; the exposure goes to
// `length`.
bool general_read(std::string_view line, plain_start& start,
                  decimal_field& length, exposure& out) {
    if (!whole_read(line, 1, 2, 1, 31, start.day) ||
        !whole_read(line, 4, 2, 1, 12, start.month) ||
        !whole_read(line, 7, 2, 0, 99, start.year) ||
        !whole_read(line, 10, 2, 0, 23, start.hour) ||
        !whole_read(line, 13, 2, 0, 59, start.minute) ||
        !whole_read(line, 16, 2, 0, 59, start.second))
        return false;
    if (!decimal_parse(field_text(line, 19, 3), length) || length.units < 0 ||
        length.decimals > 2)
        return false;
    const bool two_decimals = line.size() >= 35 && line[34] == ' ';
    return two_decimals
               ? decimal_parse(field_text(line, 29, 6), out.check) &&
                     decimal_parse(field_text(line, 41, 6), out.comparison) &&
                     decimal_parse(field_text(line, 52, 6), out.variable)
               : decimal_parse(field_text(line, 29, 7), out.check) &&
                     decimal_parse(field_text(line, 42, 7), out.comparison) &&
                     decimal_parse(field_text(line, 54, 7), out.variable);
}

// Completes `out` from the date, time and exposure of a line whose fields
// are numbers: returns false when the date is not a real one.
bool exposure_finish(const plain_start& start, const decimal_field& length,
                     exposure& out) {
    const int day = start.day, month = start.month, year = start.year;
    const int hour = start.hour, minute = start.minute, second = start.second;
    if (!is_real_date(2000 + year, month, day)) return false;

    // Years 2000 to 2099: a leap year is one that divides by 4.
    const std::int64_t days =
        year_starts[static_cast<std::size_t>(year)] +
        month_starts[static_cast<std::size_t>(month - 1)] +
        (month > 2 && year % 4 == 0 ? 1 : 0) + day - 1;
    // Local time is UT + 9 h. Half the exposure in instant units (1/200 s) is
    // the exposure in hundredths of a second.
    const std::int64_t local_start_seconds =
        days * 86400 + hour * 3600 + minute * 60 + second;
    const std::int64_t half_exposure =
        length.units *
        static_cast<std::int64_t>(whole_tens[static_cast<std::size_t>(2 - length.decimals)]);
    out.instant = (local_start_seconds - 9 * 3600) * instant_units_per_second +
                  half_exposure;
    // From 0 h to 9:59 an exposure belongs to the evening before.
    out.night_day = days - (hour < 10 ? 1 : 0);
    return true;
}

}  // namespace

bool exposure_read(std::string_view line, exposure& out) {
    plain_start start;
    decimal_field length;
    if (plain_read(line, start, length, out))
        return exposure_finish(start, length, out);
    return general_read(line, start, length, out) &&
           exposure_finish(start, length, out);
}

bool exposure_read_general(std::string_view line, exposure& out) {
    plain_start start;
    decimal_field length;
    return general_read(line, start, length, out) &&
           exposure_finish(start, length, out);
}

}  // namespace lumdat
