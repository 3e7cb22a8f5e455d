// Readers of the fields of a line as the photometry program writes them,
// at their fixed places; a field of any other shape is left to the general
// readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumdat {

// The two digits at `text` as a number, or -1 when they are not digits.
inline int two_digits_read(const char* text) {
    const unsigned tens = static_cast<unsigned char>(text[0]) - unsigned{'0'};
    const unsigned ones = static_cast<unsigned char>(text[1]) - unsigned{'0'};
    if (tens > 9 || ones > 9) return -1;
    return static_cast<int>(tens * 10 + ones);
}

// The date, time and exposure at the start of a line.
struct plain_start {
    int day, month, year, hour, minute, second;
    int exposure;  // whole seconds
};

// Reads the first 21 columns of a line of at least that length,
// "dd/mm/yy hh:mm:ss eee", when every field is all digits (the separators
// are not looked at) and the date and time are in the calendar's and the
// clock's ranges: day 1 to 31, month 1 to 12, hour 0 to 23, minute and
// second 0 to 59. False for any other text.
[[gnu::always_inline]] inline bool plain_start_read(const char* text,
                                                    plain_start& out) {
    out.day = two_digits_read(text + 0);
    out.month = two_digits_read(text + 3);
    out.year = two_digits_read(text + 6);
    out.hour = two_digits_read(text + 9);
    out.minute = two_digits_read(text + 12);
    out.second = two_digits_read(text + 15);
    const int hundreds = two_digits_read(text + 18);
    const unsigned ones = static_cast<unsigned char>(text[20]) - unsigned{'0'};
    // A field that is not two digits reads as -1, out of every range.
    if (out.day < 1 || out.day > 31 || out.month < 1 || out.month > 12 ||
        out.year < 0 || out.hour < 0 || out.hour > 23 || out.minute < 0 ||
        out.minute > 59 || out.second < 0 || out.second > 59 || hundreds < 0 ||
        ones > 9)
        return false;
    out.exposure = hundreds * 10 + static_cast<int>(ones);
    return true;
}

// The columns (from 0) where the check, comparison and variable star's
// magnitude fields begin in each layout, and the length a line needs to
// hold them: 6 characters each with two decimals, 7 with three.
inline constexpr std::size_t two_decimal_fields[] = {28, 40, 51};
inline constexpr std::size_t three_decimal_fields[] = {28, 41, 53};
inline constexpr std::size_t two_decimal_length = 57;
inline constexpr std::size_t three_decimal_length = 60;

// True when `line` (at least 35 characters) has the two-decimal layout:
// its 35th column is blank.
inline bool has_two_decimals(std::string_view line) { return line[34] == ' '; }

// The magnitude field `width` wide at `text` as a count of units of its
// last decimal, when it has the shape the photometry program writes:
// blanks, an optional minus, digits, the point, the layout's `decimals`
// decimals, blanks. False for any other text, and for a minus zero.
template <std::size_t width, int decimals>
[[gnu::always_inline]] inline bool magnitude_units_read(const char* text,
                                                        std::int64_t& value) {
    std::size_t end = width;
    while (end > decimals + 1 && text[end - 1] == ' ') --end;
    const std::size_t point = end - 1 - decimals;
    std::int64_t fraction = 0;
    bool plain = text[point] == '.';
    for (std::size_t i = point + 1; i < end; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        plain = plain && digit < 10;
        fraction = fraction * 10 + digit;
    }
    std::size_t i = point;
    std::int64_t integer = 0, scale = 1;
    while (i > 0 && static_cast<unsigned char>(text[i - 1] - '0') < 10) {
        integer += (text[i - 1] - '0') * scale;
        scale *= 10;
        --i;
    }
    const bool minus = i > 0 && text[i - 1] == '-';
    i -= minus;
    while (i > 0 && text[i - 1] == ' ') --i;
    // A minus zero is left to the general readers: the conversion keeps its
    // sign.
    if (!plain || scale == 1 || i != 0 || (minus && integer == 0 && fraction == 0))
        return false;
    value = integer * (decimals == 2 ? 100 : 1000) + fraction;
    if (minus) value = -value;
    return true;
}

}  // namespace lumdat
