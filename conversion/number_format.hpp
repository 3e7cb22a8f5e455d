// How numbers are written: the reports' number patterns and one digit
// writer for every number lumdat2std writes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "conversion/powers_of_ten.hpp"

namespace lumdat {

// A number pattern: "#0.00" writes at least one digit before the point and
// two after it; "#" places write a digit only when it counts.
struct number_pattern {
    int integer_digits;   // digits always written before the point
    int fraction_digits;  // digits after the point (0 to 9); none: no point
};

inline constexpr number_pattern four_digits{4, 0};        // "0000"
inline constexpr number_pattern two_digits{2, 0};         // "00"
inline constexpr number_pattern std_magnitude_2{0, 2};    // "#.00"
inline constexpr number_pattern std_magnitude_3{0, 3};    // "#.000"
inline constexpr number_pattern ut_day_pattern{2, 5};     // "00.00000"
inline constexpr number_pattern vsnet_magnitude_2{1, 2};  // "#0.00"
inline constexpr number_pattern vsnet_magnitude_3{1, 3};  // "#0.000"

// The largest value, either sign, that the report patterns are asked to
// write; no field of an input line and no accepted reference magnitude
// comes near it.
inline constexpr double number_limit = 1e12;

// Returns `value` taken to 15 significant digits and rounded half away from
// zero to `decimals` (0 to 5) decimals, as a count of units of the last
// decimal with the value's sign; a value that rounds to zero gives 0.
// |value| must be at most number_limit.
std::int64_t decimal_units(double value, int decimals);

// Returns `units` as units_write writes them with `pattern`.
std::string units_text(std::int64_t units, number_pattern pattern);

// Returns `value` rounded to a whole number, halves away from zero, where a
// count holds it; none for a value that is not a number or whose rounding
// lies beyond the counts' range (2^63 either way).
std::optional<std::int64_t> whole_round(double value);

// Returns `value` with `decimals` (0 to 18) decimals, the double times
// 10^decimals rounded half away from zero: for a figure that no report
// pattern writes, such as a time of minimum or a fitted error. A value
// whose units no count holds, or that is not a number, is written as the
// shortest text that reads back to it ("1e+20", "inf", "nan").
std::string decimals_text(double value, int decimals);

// "00" to "99", for writing two digits at a time.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// Returns the number of decimal digits of `value`; 0 for 0.
inline int digits_count(std::uint64_t value) {
    // 1233 / 4096 is just below log10(2): `lower` is the number of digits
    // less one, or one less than that.
    const int lower = std::bit_width(value) * 1233 >> 12;
    return lower + (value >= whole_tens[static_cast<std::size_t>(lower)] ? 1 : 0);
}

// Writes the last `width` decimal digits of `value`, zero-filled on the
// left, so that they end at `end`: two at a time, from the last.
[[gnu::always_inline]] inline void digits_write(char* end, std::uint64_t value,
                                                int width) {
    for (; width >= 2; width -= 2) {
        end -= 2;
        std::memcpy(end, digit_pairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (width == 1) end[-1] = static_cast<char>('0' + value % 10);
}

// Writes the count `units` of units of the pattern's last decimal, laid out
// by `pattern`: "-" when negative, the digits before the point filled with
// zeros to the pattern's count (none for "#.00" below 1), the point and the
// decimals. Returns the end; at most 22 characters. Inlined, so that a
// constant pattern's divisions become products.
[[gnu::always_inline]] inline char* units_write(char* out, std::int64_t units,
                                                number_pattern pattern) {
    if (units < 0) *out++ = '-';
    const std::uint64_t count = units < 0 ? 0 - static_cast<std::uint64_t>(units)
                                          : static_cast<std::uint64_t>(units);
    const int fraction = pattern.fraction_digits;
    const std::uint64_t unit = whole_tens[static_cast<std::size_t>(fraction)];
    const std::uint64_t integer = count / unit;
    // Most numbers fill the pattern's digits before the point, or one more:
    // their width is then a constant where the pattern is one, and the
    // digits are written without a loop.
    const int least = pattern.integer_digits;
    char* end;
    if (integer < whole_tens[static_cast<std::size_t>(least)]) {
        end = out + least;
        digits_write(end, integer, least);
    } else if (integer < whole_tens[static_cast<std::size_t>(least + 1)]) {
        end = out + least + 1;
        digits_write(end, integer, least + 1);
    } else {
        const int width = digits_count(integer);
        end = out + width;
        digits_write(end, integer, width);
    }
    if (fraction == 0) return end;
    *end++ = '.';
    digits_write(end + fraction, count % unit, fraction);
    return end + fraction;
}

}  // namespace lumdat
