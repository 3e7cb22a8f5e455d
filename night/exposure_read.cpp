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
    const std::string_view text = field_text(line, column, width);
    // Dates and times are mostly all digits: read them as they stand.
    if (text.size() == width) {
        int value = 0;
        bool digits = true;
        for (const char c : text) {
            const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
            digits = digits && digit < 10;
            value = value * 10 + static_cast<int>(digit);
        }
        if (digits) {
            out = value;
            return out >= lowest && out <= highest;
        }
    }
    decimal_field field;
    if (!decimal_parse(text, field)) return false;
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

// What a line's plain route found.
enum class plain_reading { exposure, not_exposure, not_plain };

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
// fixed places (dates and times two digits, the exposure three, magnitudes
// with the layout's decimals), as the general route would; a line with any
// other field is not plain.
[[gnu::always_inline]] inline plain_reading plain_read(
    std::string_view line, int (&date_time)[6], decimal_field& length,
    exposure& out) {
    if (line.size() < 57) return plain_reading::not_plain;
    const char* const text = line.data();
    bool digits = true;
    for (int i = 0; i < 6; ++i) {
        date_time[i] = two_digits_read(text + 3 * i);
        digits = digits && date_time[i] >= 0;
    }
    const unsigned length_ones = static_cast<unsigned char>(text[20]) - unsigned{'0'};
    const int length_hundreds = two_digits_read(text + 18);
    if (!digits || length_hundreds < 0 || length_ones > 9)
        return plain_reading::not_plain;
    length.units = length_hundreds * 10 + static_cast<int>(length_ones);
    length.decimals = 0;

    const bool two_decimals = line[34] == ' ';
    if (!two_decimals && line.size() < 60) return plain_reading::not_plain;
    const bool plain =
        two_decimals ? plain_magnitude_read<6, 2>(text + 28, out.check) &&
                           plain_magnitude_read<6, 2>(text + 40, out.comparison) &&
                           plain_magnitude_read<6, 2>(text + 51, out.variable)
                     : plain_magnitude_read<7, 3>(text + 28, out.check) &&
                           plain_magnitude_read<7, 3>(text + 41, out.comparison) &&
                           plain_magnitude_read<7, 3>(text + 53, out.variable);
    if (!plain) return plain_reading::not_plain;
    const auto [day, month, year, hour, minute, second] = date_time;
    if (day < 1 || day > 31 || month < 1 || month > 12 || hour > 23 ||
        minute > 59 || second > 59)
        return plain_reading::not_exposure;
    return plain_reading::exposure;
}

// Reads the fields of any line by the general readers.
bool general_read(std::string_view line, int (&date_time)[6],
                  decimal_field& length, exposure& out) {
    auto& [day, month, year, hour, minute, second] = date_time;
    if (!whole_read(line, 1, 2, 1, 31, day) ||
        !whole_read(line, 4, 2, 1, 12, month) ||
        !whole_read(line, 7, 2, 0, 99, year) ||
        !whole_read(line, 10, 2, 0, 23, hour) ||
        !whole_read(line, 13, 2, 0, 59, minute) ||
        !whole_read(line, 16, 2, 0, 59, second))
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
bool exposure_finish(const int (&date_time)[6], const decimal_field& length,
                     exposure& out) {
    const auto [day, month, year, hour, minute, second] = date_time;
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
    int date_time[6];
    decimal_field length;
    switch (plain_read(line, date_time, length, out)) {
    case plain_reading::exposure: return exposure_finish(date_time, length, out);
    case plain_reading::not_exposure: return false;
    case plain_reading::not_plain: break;
    }
    return general_read(line, date_time, length, out) &&
           exposure_finish(date_time, length, out);
}

bool exposure_read_general(std::string_view line, exposure& out) {
    int date_time[6];
    decimal_field length;
    return general_read(line, date_time, length, out) &&
           exposure_finish(date_time, length, out);
}

}  // namespace lumdat
