// The number patterns of the report lines.
#include "number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace lumdat {
namespace {

constexpr int significant_digits = 15;
// Enough for the largest double written in full with its fraction.
constexpr int digits_capacity = significant_digits + 330 + number_fraction_max;
static_assert(digits_capacity + 3 <= static_cast<int>(number_width_max));

}  // namespace

int units_write(std::uint64_t units, char* digits) {
    int count = 1;
    for (std::uint64_t bound = 10; count < 20 && units >= bound; bound *= 10)
        ++count;
    detail::fixed_digits_write(digits, units, count);
    return count;
}

int decimal_round(double value, int fraction_digits, char* digits) {
    if (std::uint32_t units; decimal_units_fast(value, fraction_digits, units))
        return units_write(units, digits);
    return decimal_round_exact(value, fraction_digits, digits);
}

bool decimal_units_exact(double value, int fraction_digits,
                         std::uint64_t& units) {
    char digits[digits_capacity];
    const int count = decimal_round_exact(value, fraction_digits, digits);
    if (count > 19) return false;
    units = 0;
    for (int i = 0; i < count; ++i)
        units = units * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    return true;
}

int decimal_round_exact(double value, int fraction_digits, char* digits) {
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || !std::isfinite(magnitude)) {
        digits[0] = '0';
        return 1;
    }
    // d.dddddddddddddde±x: the value correctly rounded to 15 digits.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, magnitude,
                             std::chars_format::scientific,
                             significant_digits - 1)
                   .ptr;
    char mantissa[significant_digits];
    mantissa[0] = text[0];
    std::memcpy(mantissa + 1, text + 2, significant_digits - 1);
    int exponent = 0;
    std::from_chars(text + significant_digits + 2, end, exponent);
    if (text[significant_digits + 2] == '+')
        std::from_chars(text + significant_digits + 3, end, exponent);

    // How many of the mantissa's digits stand before the rounding position.
    const int kept = exponent + 1 + fraction_digits;
    if (kept < 0) {
        digits[0] = '0';
        return 1;
    }
    if (kept == 0) {
        digits[0] = mantissa[0] >= '5' ? '1' : '0';
        return 1;
    }
    if (kept >= significant_digits) {
        std::memcpy(digits, mantissa, significant_digits);
        std::memset(digits + significant_digits, '0',
                    static_cast<std::size_t>(kept - significant_digits));
        return kept;
    }
    std::memcpy(digits, mantissa, static_cast<std::size_t>(kept));
    if (mantissa[kept] >= '5') {
        // Half away from zero: a 5 or more in the first dropped place
        // carries into the kept digits.
        int i = kept - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            std::memmove(digits + 1, digits, static_cast<std::size_t>(kept));
            digits[0] = '1';
            return kept + 1;
        }
    }
    return kept;
}

char* number_write_other(char* out, double value,
                         const number_pattern& pattern) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (std::isinf(value))
        return value < 0 ? std::copy_n("-inf", 4, out) : std::copy_n("inf", 3, out);
    char digits[digits_capacity];
    const int count =
        decimal_round_exact(value, pattern.fraction_digits, digits);
    return digits_layout_write(out, std::signbit(value), digits, count,
                               pattern);
}

char* digits_layout_write(char* out, bool negative, const char* digits,
                          int count, const number_pattern& pattern) {
    const int fraction = pattern.fraction_digits;
    if (negative && !(count == 1 && digits[0] == '0')) *out++ = '-';
    // Digits before the point: what the value has, filled up with zeros to
    // the pattern's required count; none at all for "#.00" below 1.
    int integer_count = count > fraction ? count - fraction : 0;
    if (integer_count == 1 && digits[0] == '0') integer_count = 0;
    for (int i = integer_count; i < pattern.integer_digits; ++i) *out++ = '0';
    // Plain loops: a library copy costs more than these few digits.
    for (int i = 0; i < integer_count; ++i) *out++ = digits[i];
    if (pattern.point) {
        *out++ = '.';
        for (int i = count; i < fraction; ++i) *out++ = '0';
        const int shown = count < fraction ? count : fraction;
        for (int i = count - shown; i < count; ++i) *out++ = digits[i];
    }
    return out;
}

void number_format_append(std::string& out, double value,
                          const number_pattern& pattern) {
    char text[number_width_max];
    out.append(text, number_write(text, value, pattern));
    out += pattern.suffix;
}

std::string number_format(double value, std::string_view pattern) {
    std::string out;
    number_format_append(out, value, number_pattern_parse(pattern));
    return out;
}

}  // namespace lumdat
