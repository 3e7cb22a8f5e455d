// The number patterns of the report lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumdat {

// The most decimals a pattern can have; more placeholders are ignored.
inline constexpr int number_fraction_max = 32;
// The most characters number_write writes for one value.
inline constexpr std::size_t number_width_max = 400;

// A number pattern taken apart: "#0.00" has one optional and one required
// digit before the point and two after it; other characters follow as text.
struct number_pattern {
    int integer_digits = 0;  // digits always written before the point
    int fraction_digits = 0; // digits written after the point
    bool point = false;      // the pattern has a decimal point
    std::string_view suffix; // text written after the number
};

// Returns `pattern` taken apart. `pattern` must outlive the result.
number_pattern number_pattern_parse(std::string_view pattern);

// Returns `value` written by `pattern` ("0000", "00", "00 ", "#.00",
// "#.000", "00.00000", "#0.00", "#0.000"): the value is taken to 15
// significant decimal digits and then rounded half away from zero to the
// pattern's decimals; a value that rounds to zero has no sign.
std::string number_format(double value, std::string_view pattern);

// Appends `value` written by `pattern` to `out`.
void number_format_append(std::string& out, double value,
                          const number_pattern& pattern);

// Writes `value` by `pattern`, without the pattern's suffix, at `out`
// (room for number_width_max characters); returns the end.
char* number_write(char* out, double value, const number_pattern& pattern);

// Writes a number given as the whole count `digits` (`count` of them, no
// leading zeros, "0" for zero) of units of the pattern's last decimal, laid
// out by `pattern` without its suffix; `negative` writes a minus unless the
// count is zero. Returns the end.
char* digits_layout_write(char* out, bool negative, const char* digits,
                          int count, const number_pattern& pattern);

// The decimal digits of |value| taken to 15 significant digits and rounded
// half away from zero to `fraction_digits` decimals, as a whole number of
// units of 10^-fraction_digits; written into `digits` without leading zeros
// ("0" for zero, and for a value that is not finite). Returns the number of
// digits written; `digits` must hold 15 + 330 + fraction_digits characters.
int decimal_round(double value, int fraction_digits, char* digits);

// Writes `units` in decimal digits, without leading zeros, into `digits`
// (room for 20); returns their count.
int units_write(std::uint64_t units, char* digits);

// The same by way of the value's 15-digit decimal text, for every value;
// decimal_round takes a faster way wherever the result cannot differ.
int decimal_round_exact(double value, int fraction_digits, char* digits);

}  // namespace lumdat
