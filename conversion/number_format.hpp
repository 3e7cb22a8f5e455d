// The number patterns of the report lines.
#pragma once

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "powers_of_ten.hpp"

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
constexpr number_pattern number_pattern_parse(std::string_view pattern) {
    number_pattern p;
    std::size_t i = 0;
    for (; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
        if (pattern[i] == '0') ++p.integer_digits;
    if (i < pattern.size() && pattern[i] == '.') {
        p.point = true;
        for (++i; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#');
             ++i)
            if (p.fraction_digits < number_fraction_max) ++p.fraction_digits;
    }
    p.suffix = pattern.substr(i);
    return p;
}

// "00" to "99", for writing two digits at a time.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// Returns `value` written by `pattern` ("0000", "00", "00 ", "#.00",
// "#.000", "00.00000", "#0.00", "#0.000"): the value is taken to 15
// significant decimal digits and then rounded half away from zero to the
// pattern's decimals; a value that rounds to zero has no sign.
std::string number_format(double value, std::string_view pattern);

// Appends `value` written by `pattern` to `out`.
void number_format_append(std::string& out, double value,
                          const number_pattern& pattern);

// number_write for what its inline ways leave: values that are not
// finite, and values only the exact rounding can decide.
char* number_write_other(char* out, double value,
                         const number_pattern& pattern);

// Writes `value` by `pattern`, without the pattern's suffix, at `out`
// (room for number_width_max characters); returns the end.
inline char* number_write(char* out, double value,
                          const number_pattern& pattern);

// Writes a number given as the whole count `digits` (`count` of them, no
// leading zeros, "0" for zero) of units of the pattern's last decimal, laid
// out by `pattern` without its suffix; `negative` writes a minus unless the
// count is zero. Returns the end.
char* digits_layout_write(char* out, bool negative, const char* digits,
                          int count, const number_pattern& pattern);

// Writes a number given as the whole count `units` of units of the
// pattern's last decimal, laid out by `pattern` without its suffix, as
// digits_layout_write does with the count's digits. Returns the end.
inline char* units_layout_write(char* out, bool negative, std::uint64_t units,
                                const number_pattern& pattern);

// The decimal digits of |value| taken to 15 significant digits and rounded
// half away from zero to `fraction_digits` decimals, as a whole number of
// units of 10^-fraction_digits; written into `digits` without leading zeros
// ("0" for zero, and for a value that is not finite). Returns the number of
// digits written; `digits` must hold 15 + 330 + fraction_digits characters.
int decimal_round(double value, int fraction_digits, char* digits);

// The same by way of the value's 15-digit decimal text, for every value;
// decimal_round takes a faster way wherever the result cannot differ.
int decimal_round_exact(double value, int fraction_digits, char* digits);

// Writes `units` in decimal digits, without leading zeros, into `digits`
// (room for 20); returns their count.
int units_write(std::uint64_t units, char* digits);

// The fast way of decimal_round: when |value| has 0 to 8 `fraction_digits`,
// scales below 1e9 units and lies more than 1e-5 units from a tie (or
// exactly on one), sets `units` to decimal_round's count and returns true;
// otherwise returns false, and only the exact way can tell.
inline bool decimal_units_fast(double value, int fraction_digits,
                               std::uint32_t& units);

// decimal_round's count as a number: set in `units` with true when it has at
// most 19 digits, false for a larger count.
inline bool decimal_units(double value, int fraction_digits,
                          std::uint64_t& units);

// decimal_units by the exact way only.
bool decimal_units_exact(double value, int fraction_digits,
                         std::uint64_t& units);

// ---- Inline definitions --------------------------------------------------
// The report lines' patterns are constants where they are used, so these
// fold to a few instructions there: this is most of the time of a run.

namespace detail {

inline void pair_put(char* out, std::uint64_t pair) {
    out[0] = digit_pairs[2 * pair];
    out[1] = digit_pairs[2 * pair + 1];
}

// Writes the last `width` decimal digits of `value`, zero-filled on the
// left; returns the end.
[[gnu::always_inline]] inline char* fixed_digits_write(char* out,
                                                       std::uint64_t value,
                                                       int width) {
    int left = width;
    for (; left >= 2; left -= 2, value /= 100)
        pair_put(out + left - 2, value % 100);
    if (left == 1) out[0] = static_cast<char>('0' + value % 10);
    return out + width;
}

}  // namespace detail

[[gnu::always_inline]] inline bool decimal_units_fast(double value,
                                                      int fraction_digits,
                                                      std::uint32_t& units) {
    // Scale by an exact power of ten and round directly. Taking the value to
    // 15 significant digits first moves it by less than 5e-6 units of the
    // last decimal (the scaled value is below 1e9), and the scaling by less
    // than 1e-7; so wherever the scaled value is more than 1e-5 away from a
    // tie, both ways round to the same whole number.
    if (fraction_digits < 0 || fraction_digits > 8) return false;
    const double magnitude = std::fabs(value);
    const double ten_power =
        exact_tens[static_cast<std::size_t>(fraction_digits)];
    const double scaled = magnitude * ten_power;
    if (!(scaled < 1e9)) return false;
    const double whole =
        static_cast<double>(static_cast<std::uint32_t>(scaled));
    const double rest = scaled - whole;  // exact
    // A scaled value exactly halfway (the scaling exact too) is a decimal of
    // at most ten digits, which 15 digits keep as it is: a true tie, rounded
    // away from zero. Half seconds are common.
    const bool exact_half =
        rest == 0.5 && std::fma(magnitude, ten_power, -scaled) == 0;
    if (!exact_half && !(std::fabs(rest - 0.5) > 1e-5)) return false;
    units = static_cast<std::uint32_t>(whole) + (rest >= 0.5 ? 1u : 0u);
    return true;
}

[[gnu::always_inline]] inline char* units_layout_write(
    char* out, bool negative, std::uint64_t units,
    const number_pattern& pattern) {
    if (negative && units != 0) *out++ = '-';
    const int fraction = pattern.fraction_digits;
    // Split at the point; a fraction wider than a count can be is all of it.
    std::uint64_t integer = 0, rest = units;
    if (fraction < static_cast<int>(whole_tens.size())) {
        integer = units / whole_tens[static_cast<std::size_t>(fraction)];
        rest = units % whole_tens[static_cast<std::size_t>(fraction)];
    }
    // Digits before the point: the integer part's, none when it is zero,
    // filled up with zeros to the pattern's required count.
    if (integer >= 100) {
        char digits[20];
        const int count = units_write(integer, digits);
        for (int i = count; i < pattern.integer_digits; ++i) *out++ = '0';
        for (int i = 0; i < count; ++i) *out++ = digits[i];
    } else {
        const int count = integer == 0 ? 0 : integer < 10 ? 1 : 2;
        for (int i = count; i < pattern.integer_digits; ++i) *out++ = '0';
        out = detail::fixed_digits_write(out, integer, count);
    }
    if (pattern.point) {
        *out++ = '.';
        out = detail::fixed_digits_write(out, rest, fraction);
    }
    return out;
}

[[gnu::always_inline]] inline bool decimal_units(double value,
                                                 int fraction_digits,
                                                 std::uint64_t& units) {
    if (std::uint32_t fast; decimal_units_fast(value, fraction_digits, fast)) {
        units = fast;
        return true;
    }
    return decimal_units_exact(value, fraction_digits, units);
}

[[gnu::always_inline]] inline char* number_write(
    char* out, double value, const number_pattern& pattern) {
    // Whole numbers of two and four digits (dates and times) are most of
    // what the reports hold: they need no rounding.
    if (pattern.fraction_digits == 0 && value >= 0 && value < 10000) {
        const auto whole = static_cast<std::uint32_t>(value);
        if (whole == value && pattern.integer_digits == 2 && whole < 100) {
            detail::pair_put(out, whole);
            return out + 2;
        }
        if (whole == value && pattern.integer_digits == 4) {
            detail::pair_put(out, whole / 100);
            detail::pair_put(out + 2, whole % 100);
            return out + 4;
        }
    }
    if (std::uint32_t units;
        decimal_units_fast(value, pattern.fraction_digits, units))
        return units_layout_write(out, std::signbit(value), units, pattern);
    return number_write_other(out, value, pattern);
}

}  // namespace lumdat
