// The number patterns of the report lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lumdat {

// A report's number pattern: "#0.00" writes at least one digit before the
// point and two after it; "#" places write a digit only when it counts.
struct number_pattern {
    int integer_digits;   // digits always written before the point
    int fraction_digits;  // digits after the point; none: no point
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

// The same by way of the value's 15-digit decimal text, for every value;
// decimal_units takes a faster way wherever the result cannot differ.
std::int64_t decimal_units_exact(double value, int decimals);

// Writes the count `units` of units of the pattern's last decimal, laid out
// by `pattern`: "-" when negative, the digits before the point filled with
// zeros to the pattern's count (none for "#.00" below 1), the point and the
// decimals. Returns the end.
char* units_write(char* out, std::int64_t units, number_pattern pattern);

// "00" to "99", for writing two digits at a time.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// Writes `value` (0 to 99) as two digits at `out`; returns the end.
inline char* pair_put(char* out, std::uint32_t value) {
    std::memcpy(out, digit_pairs + 2 * value, 2);
    return out + 2;
}

// Returns `value` written by `pattern` ("0000", "00", "00 ", "#.00",
// "#.000", "00.00000", "#0.00", "#0.000"); characters after the digits
// (the blank of "00 ") follow as they stand.
std::string number_format(double value, std::string_view pattern);

}  // namespace lumdat
