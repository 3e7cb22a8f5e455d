// The number patterns of the report lines.
#include "number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace lumdat {
namespace {

constexpr int significant_digits = 15;
// Enough for the largest double written in full with its fraction.
constexpr int digits_capacity = significant_digits + 330 + 32;

}  // namespace

number_pattern number_pattern_parse(std::string_view pattern) {
    number_pattern p;
    std::size_t i = 0;
    for (; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
        if (pattern[i] == '0') ++p.integer_digits;
    if (i < pattern.size() && pattern[i] == '.') {
        p.point = true;
        for (++i; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#');
             ++i)
            ++p.fraction_digits;
    }
    p.suffix = pattern.substr(i);
    return p;
}

int decimal_round(double value, int fraction_digits, char* digits) {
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

void number_format_append(std::string& out, double value,
                          const number_pattern& pattern) {
    if (std::isnan(value)) {
        out += "nan";
        out += pattern.suffix;
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        out += pattern.suffix;
        return;
    }
    char digits[digits_capacity + 1];
    const int count = decimal_round(value, pattern.fraction_digits, digits);
    digits_layout_append(out, std::signbit(value), digits, count, pattern);
}

void digits_layout_append(std::string& out, bool negative, const char* digits,
                          int count, const number_pattern& pattern) {
    const int fraction = pattern.fraction_digits;
    const bool zero = count == 1 && digits[0] == '0';
    if (negative && !zero) out += '-';
    // Digits before the point: what the value has, filled up with zeros to
    // the pattern's required count; none at all for "#.00" below 1.
    const int integer_count = count > fraction ? count - fraction : 0;
    const bool integer_is_zero =
        integer_count == 0 || (integer_count == 1 && digits[0] == '0');
    if (!integer_is_zero) {
        for (int i = integer_count; i < pattern.integer_digits; ++i) out += '0';
        out.append(digits, static_cast<std::size_t>(integer_count));
    } else {
        out.append(static_cast<std::size_t>(pattern.integer_digits), '0');
    }
    if (pattern.point) {
        out += '.';
        for (int i = count; i < fraction; ++i) out += '0';
        out.append(digits + integer_count,
                   static_cast<std::size_t>(count - integer_count));
    }
    out += pattern.suffix;
}

std::string number_format(double value, std::string_view pattern) {
    std::string out;
    number_format_append(out, value, number_pattern_parse(pattern));
    return out;
}

}  // namespace lumdat
