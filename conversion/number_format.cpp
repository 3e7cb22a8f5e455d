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

constexpr double exact_tens[] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                 1e5, 1e6, 1e7, 1e8};

// "00" to "99", for writing two digits at a time.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

static_assert(sizeof digit_pairs == 201);

}  // namespace

int units_write(std::uint64_t units, char* digits) {
    int count = 1;
    for (std::uint64_t bound = 10; count < 20 && units >= bound; bound *= 10)
        ++count;
    char* p = digits + count;
    while (units >= 100) {
        const auto pair = static_cast<std::size_t>(units % 100);
        units /= 100;
        p -= 2;
        p[0] = digit_pairs[2 * pair];
        p[1] = digit_pairs[2 * pair + 1];
    }
    if (units >= 10) {
        p[-2] = digit_pairs[2 * units];
        p[-1] = digit_pairs[2 * units + 1];
    } else {
        p[-1] = static_cast<char>('0' + units);
    }
    return count;
}

number_pattern number_pattern_parse(std::string_view pattern) {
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

int decimal_round(double value, int fraction_digits, char* digits) {
    // Fast path: scale by an exact power of ten and round directly. Taking
    // the value to 15 significant digits first moves it by less than
    // 5e-6 units of the last decimal (the scaled value is below 1e9), and
    // the scaling by less than 1e-7; so wherever the scaled value is more
    // than 1e-5 away from a tie, both ways round to the same whole number.
    const double magnitude = std::fabs(value);
    if (fraction_digits >= 0 && fraction_digits <= 8) {
        const double scaled = magnitude * exact_tens[fraction_digits];
        if (scaled < 1e9) {
            const double whole =
                static_cast<double>(static_cast<std::uint32_t>(scaled));
            const double rest = scaled - whole;  // exact
            // A scaled value exactly halfway (the scaling exact too) is a
            // decimal of at most ten digits, which 15 digits keep as it is:
            // a true tie, rounded away from zero. Half seconds are common.
            const bool exact_half =
                rest == 0.5 &&
                std::fma(magnitude, exact_tens[fraction_digits], -scaled) == 0;
            if (exact_half || std::fabs(rest - 0.5) > 1e-5) {
                const auto units = static_cast<std::uint32_t>(whole) +
                                   (rest >= 0.5 ? 1u : 0u);
                return units_write(units, digits);
            }
        }
    }
    return decimal_round_exact(value, fraction_digits, digits);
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

char* number_write(char* out, double value, const number_pattern& pattern) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (std::isinf(value))
        return value < 0 ? std::copy_n("-inf", 4, out) : std::copy_n("inf", 3, out);
    // Whole numbers of two and four digits (dates and times) are most of
    // what the reports hold; they need no rounding.
    if (pattern.fraction_digits == 0 && value >= 0 && value < 10000) {
        const auto whole = static_cast<std::uint32_t>(value);
        if (whole == value && pattern.integer_digits == 2 && whole < 100) {
            out[0] = digit_pairs[2 * whole];
            out[1] = digit_pairs[2 * whole + 1];
            return out + 2;
        }
        if (whole == value && pattern.integer_digits == 4) {
            const std::uint32_t high = whole / 100, low = whole % 100;
            out[0] = digit_pairs[2 * high];
            out[1] = digit_pairs[2 * high + 1];
            out[2] = digit_pairs[2 * low];
            out[3] = digit_pairs[2 * low + 1];
            return out + 4;
        }
    }
    char digits[digits_capacity];
    const int count = decimal_round(value, pattern.fraction_digits, digits);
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
