// The fields of an input line, read once for every use of the line.
#include "line_fields.hpp"

#include "powers_of_ten.hpp"

namespace lumdat {
namespace {

constexpr int digits_max = 9;  // below 2^31 as a count

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The columns (from 0) where the check, comparison and variable star's
// magnitude fields begin in each layout, their widths, and the length a
// line needs to hold them.
constexpr std::size_t two_decimal_fields[] = {28, 40, 51};
constexpr std::size_t three_decimal_fields[] = {28, 41, 53};
constexpr std::size_t two_decimal_width = 6;
constexpr std::size_t three_decimal_width = 7;
constexpr std::size_t two_decimal_length = 57;
constexpr std::size_t three_decimal_length = 60;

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
    const int day = two_digits_read(text + 0);
    const int month = two_digits_read(text + 3);
    const int year = two_digits_read(text + 6);
    const int hour = two_digits_read(text + 9);
    const int minute = two_digits_read(text + 12);
    const int second = two_digits_read(text + 15);
    const int hundreds = two_digits_read(text + 18);
    const unsigned ones = static_cast<unsigned char>(text[20]) - unsigned{'0'};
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
    std::size_t end = width;
    while (end > decimals + 1 && text[end - 1] == ' ') --end;
    const std::size_t point = end - 1 - decimals;
    std::int32_t fraction = 0;
    bool plain = text[point] == '.';
    for (std::size_t i = point + 1; i < end; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        plain = plain && digit < 10;
        fraction = fraction * 10 + static_cast<std::int32_t>(digit);
    }
    std::size_t i = point;
    std::int32_t integer = 0, scale = 1;
    while (i > 0 && static_cast<unsigned char>(text[i - 1] - '0') < 10) {
        integer += (text[i - 1] - '0') * scale;
        scale *= 10;
        --i;
    }
    const bool minus = i > 0 && text[i - 1] == '-';
    i -= minus;
    while (i > 0 && text[i - 1] == ' ') --i;
    // A minus zero is not plain: the general way keeps its sign.
    if (!plain || scale == 1 || i != 0 || (minus && integer == 0 && fraction == 0))
        return false;
    const std::int32_t units = integer * (decimals == 2 ? 100 : 1000) + fraction;
    out = {minus ? -units : units, decimals};
    return true;
}

// Reads a line of the shape the photometry program writes; false for any
// other line.
[[gnu::always_inline]] inline bool plain_read(std::string_view line,
                                              line_fields& out) {
    if (line.size() < two_decimal_length) return false;
    const char* const text = line.data();
    if (!plain_start_read(text, out)) return false;
    out.two_decimals = line[34] == ' ';
    if (out.two_decimals) {
        const auto& at = two_decimal_fields;
        return plain_magnitude_read<two_decimal_width, 2>(text + at[0], out.check) &&
               plain_magnitude_read<two_decimal_width, 2>(text + at[1], out.comparison) &&
               plain_magnitude_read<two_decimal_width, 2>(text + at[2], out.variable);
    }
    if (line.size() < three_decimal_length) return false;
    const auto& at = three_decimal_fields;
    return plain_magnitude_read<three_decimal_width, 3>(text + at[0], out.check) &&
           plain_magnitude_read<three_decimal_width, 3>(text + at[1], out.comparison) &&
           plain_magnitude_read<three_decimal_width, 3>(text + at[2], out.variable);
}

// The field from column `start` (from 0), `width` wide, cut short by the
// line's end.
std::string_view field_text(std::string_view line, std::size_t start,
                            std::size_t width) {
    if (start >= line.size()) return {};
    const std::size_t rest = line.size() - start;
    return {line.data() + start, rest < width ? rest : width};
}

// Reads every field of any line by decimal_read; false when one is not a
// number.
bool general_read(std::string_view line, line_fields& out) {
    struct place {
        decimal_field line_fields::*field;
        std::size_t start, width;
    };
    static constexpr place start_fields[] = {
        {&line_fields::day, 0, 2},    {&line_fields::month, 3, 2},
        {&line_fields::year, 6, 2},   {&line_fields::hour, 9, 2},
        {&line_fields::minute, 12, 2}, {&line_fields::second, 15, 2},
        {&line_fields::exposure, 18, 3}};
    for (const place& p : start_fields)
        if (!decimal_read(field_text(line, p.start, p.width), out.*(p.field)))
            return false;
    out.two_decimals = line.size() >= 35 && line[34] == ' ';
    const auto& at = out.two_decimals ? two_decimal_fields : three_decimal_fields;
    const std::size_t width = out.two_decimals ? two_decimal_width : three_decimal_width;
    return decimal_read(field_text(line, at[0], width), out.check) &&
           decimal_read(field_text(line, at[1], width), out.comparison) &&
           decimal_read(field_text(line, at[2], width), out.variable);
}

}  // namespace

bool decimal_read(std::string_view text, decimal_field& out) {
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

double decimal_value(const decimal_field& field) {
    // Both operands are exact, so the one division rounds correctly, as
    // field_read does.
    return field.units / exact_tens[static_cast<std::size_t>(field.decimals)];
}

void line_fields_read(std::string_view line, line_fields& out) {
    out.is_plain = plain_read(line, out);
    out.is_clean = out.is_plain || general_read(line, out);
}

}  // namespace lumdat
