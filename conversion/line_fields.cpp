// The fields of an input line, read once for every use of the line.
#include "conversion/line_fields.hpp"

#include <algorithm>

#include "conversion/powers_of_ten.hpp"

namespace lumdat {
namespace {

// Nine digits reach at most 999,999,999, below 2,147,483,647, so a field's units fit std::int32_t
// and its decimals index the power tables.
constexpr int digits_max = 9;  // below 2^31 as a count

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// A year field of 0 to 99 is passed to month_length_get as it stands; February's length there
// decides whether a day of 29 passes.
bool is_exposure_general(const line_fields& f) {
    // The whole number `field` holds ("7", "07.0"), from `lowest` to
    // `highest`, or -1.
    const auto whole = [](const decimal_field& field, int lowest, int highest) {
        // For example "07.0" reads as 70 units at one decimal: the scale is 10, 70 % 10 is 0, and
        // the value is 7; "7.5" leaves a remainder and gives -1.
        const auto scale = static_cast<std::int32_t>(
            whole_tens[static_cast<std::size_t>(field.decimals)]);
        if (field.units % scale != 0) return -1;
        const int value = field.units / scale;
        return value >= lowest && value <= highest ? value : -1;
    };
    // Fields of a line that is not clean hold nothing to go by, so they are refused before any is
    // looked at.
    if (!f.is_clean) return false;
    const int day = whole(f.day, 1, 31), month = whole(f.month, 1, 12);
    const int year = whole(f.year, 0, 99);
    return day > 0 && month > 0 && year >= 0 && whole(f.hour, 0, 23) >= 0 &&
           whole(f.minute, 0, 59) >= 0 && whole(f.second, 0, 59) >= 0 &&
           f.exposure.units >= 0 && f.exposure.decimals <= 2 &&
           day <= month_length_get(month, year);
}

// A field starting past the line's end comes back empty, which decimal_read refuses. A field cut
// by the end comes back short: on a 30-column line, {28, 6} gives two characters.
std::string_view field_text(std::string_view line, field_place place) {
    if (place.start >= line.size()) return {};
    const std::size_t rest = line.size() - place.start;
    return {line.data() + place.start, rest < place.width ? rest : place.width};
}

bool line_fields_read_general(std::string_view line, line_fields& out) {
    namespace at = line_columns;
    struct place {
        decimal_field line_fields::*field;
        field_place columns;
    };
    static constexpr place start_fields[] = {
        {&line_fields::day, at::day},       {&line_fields::month, at::month},
        {&line_fields::year, at::year},     {&line_fields::hour, at::hour},
        {&line_fields::minute, at::minute}, {&line_fields::second, at::second},
        {&line_fields::exposure, at::exposure}};
    // Pointers to members let one loop read the seven date, time and exposure fields. It stops at
    // the first field that is not a number.
    for (const place& p : start_fields)
        if (!decimal_read(field_text(line, p.columns), out.*(p.field))) return false;
    out.two_decimals = is_two_decimal_layout(line);
    // The layout mark must be read first, because it picks the magnitude columns. Unlike the plain
    // reading, all three magnitudes are read here.
    const magnitude_places& stars = out.two_decimals ? at::two_decimal : at::three_decimal;
    return decimal_read(field_text(line, stars.check), out.check) &&
           decimal_read(field_text(line, stars.comparison), out.comparison) &&
           decimal_read(field_text(line, stars.variable), out.variable);
}

bool decimal_read(std::string_view text, decimal_field& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && is_blank(*p)) ++p;
    while (p != end && is_blank(end[-1])) --end;
    const bool minus = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    std::int32_t units = 0;
    int digits = 0;
    // Subtracting '0' and casting to unsigned char makes any character below '0' wrap past 9, so
    // one comparison tests for a digit.
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p, ++digits)
        units = units * 10 + (*p - '0');
    int decimals = 0;
    if (p != end && *p == '.') {
        for (++p; p != end && static_cast<unsigned char>(*p - '0') < 10;
             ++p, ++decimals)
            units = units * 10 + (*p - '0');
    }
    // For example " -12.50 " gives minus, 1250 units and two decimals. A lone "." or "-" has no
    // digits and is refused.
    digits += decimals;
    // Nothing may follow; nine digits at most keep the count exact.
    if (p != end || digits == 0 || digits > digits_max) return false;
    out.units = minus ? -units : units;
    out.decimals = static_cast<std::int8_t>(decimals);
    return true;
}

double decimal_value(std::int64_t units, int decimals) {
    // Both operands are exact (a count below 2^53), so the one division
    // rounds correctly, as field_read does.
    return static_cast<double>(units) / exact_tens[static_cast<std::size_t>(decimals)];
}

exact_decimal decimal_difference(const decimal_field& a, const decimal_field& b) {
    // Nine digits each at most: scaled to nine decimals, below 10^18.
    const int decimals = std::max(a.decimals, b.decimals);
    const auto scaled = [decimals](const decimal_field& f) {
        return std::int64_t{f.units} *
               static_cast<std::int64_t>(whole_tens[static_cast<std::size_t>(decimals - f.decimals)]);
    };
    // For example 12.5 (125 units, one decimal) less 3.275 (3275, three) scales 125 to 12500,
    // giving 9225 units at three decimals, or 9.225.
    return {scaled(a) - scaled(b), decimals};
}


}  // namespace lumdat
