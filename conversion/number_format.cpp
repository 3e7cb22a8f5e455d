// How numbers are written: the rounding of a value to a pattern's decimals.
#include "conversion/number_format.hpp"

#include <charconv>
#include <cmath>

namespace lumdat {
namespace {

constexpr int significant_digits = 15;

}  // namespace

std::int64_t decimal_units(double value, int decimals) {
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return 0;
    // d.dddddddddddddde±x: the value correctly rounded to 15 digits.
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific,
                                    significant_digits - 1)
                          .ptr;
    char digits[significant_digits];
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, significant_digits - 1);
    const char* exponent_text = text + significant_digits + 2;  // after 'e'
    if (*exponent_text == '+') ++exponent_text;
    int exponent = 0;
    std::from_chars(exponent_text, end, exponent);

    // How many of the 15 digits stand before the rounding position.
    const int kept = exponent + 1 + decimals;
    std::int64_t count = 0;
    for (int i = 0; i < kept && i < significant_digits; ++i)
        count = count * 10 + (digits[i] - '0');
    for (int i = significant_digits; i < kept; ++i) count *= 10;
    // Half away from zero: a 5 or more in the first dropped place.
    if (kept >= 0 && kept < significant_digits && digits[kept] >= '5') ++count;
    return value < 0 ? -count : count;
}

std::optional<std::int64_t> whole_round(double value) {
    // 2^63 is a double; every double below it in size rounds to a whole
    // number below it too, which llround then gives exactly.
    constexpr double beyond = 9223372036854775808.0;
    if (!(std::fabs(value) < beyond)) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(value));
}

std::string decimals_text(double value, int decimals) {
    char text[48];
    const std::optional<std::int64_t> units =
        whole_round(value * static_cast<double>(whole_tens[static_cast<std::size_t>(decimals)]));
    if (!units) return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    return std::string(text, units_write(text, *units, {1, decimals}));
}

std::string units_text(std::int64_t units, number_pattern pattern) {
    char text[48];
    return std::string(text, units_write(text, units, pattern));
}

}  // namespace lumdat
