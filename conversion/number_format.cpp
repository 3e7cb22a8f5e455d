// The number patterns of the report lines.
#include "number_format.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "powers_of_ten.hpp"

namespace lumdat {
namespace {

constexpr int significant_digits = 15;

// Writes the last `width` decimal digits of `value`, zero-filled on the
// left; returns the end. Each pair is taken from `value` on its own: where
// the width is a constant (the decimals of a pattern) the divisions become
// products that do not wait for each other.
[[gnu::always_inline]] inline char* fixed_digits_write(char* out,
                                                       std::uint64_t value,
                                                       int width) {
    int left = width;
    for (; left >= 2; left -= 2)
        pair_put(out + left - 2,
                 static_cast<std::uint32_t>(
                     value / whole_tens[static_cast<std::size_t>(width - left)] % 100));
    if (left == 1)
        out[0] = static_cast<char>(
            '0' + value / whole_tens[static_cast<std::size_t>(width - 1)] % 10);
    return out + width;
}

// The number of decimal digits of `value`; 0 for 0.
int digits_count(std::uint64_t value) {
    if (value == 0) return 0;
    // 1233 / 4096 is just below log10(2): `lower` is the number of digits
    // less one, or one less than that.
    const int lower = std::bit_width(value) * 1233 >> 12;
    return lower + (value >= whole_tens[static_cast<std::size_t>(lower)] ? 1 : 0);
}

// The digits of `value` (below 10^8), at least one; returns the end.
char* whole_put(char* out, std::uint32_t value) {
    if (value < 100) {
        if (value >= 10) return pair_put(out, value);
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 10000) return pair_put(whole_put(out, value / 100), value % 100);
    const std::uint32_t low = value % 10000;
    out = whole_put(out, value / 10000);
    return pair_put(pair_put(out, low / 100), low % 100);
}

// `count` laid out with `fraction` decimals (`unit` is 10^fraction), at
// least `integer_digits` before the point. Inlined where the patterns'
// counts of decimals are constants, so that the split is by a constant and
// the decimals' loop unrolls.
[[gnu::always_inline]] inline char* count_write(char* out, std::uint64_t count,
                                                int integer_digits, int fraction,
                                                std::uint64_t unit) {
    const std::uint64_t integer = count / unit;
    // Digits before the point: the integer part's, none when it is zero,
    // filled up with zeros to the pattern's required count.
    if (integer_digits <= 1 && integer < 100000000) {
        // No zeros to fill: as many digits as the part has.
        if (integer != 0 || integer_digits == 1)
            out = whole_put(out, static_cast<std::uint32_t>(integer));
    } else {
        const int written = digits_count(integer);
        out = fixed_digits_write(out, integer,
                                 written > integer_digits ? written : integer_digits);
    }
    if (fraction == 0) return out;
    *out++ = '.';
    return fixed_digits_write(out, count % unit, fraction);
}

// The fast way: scale by an exact power of ten and round directly. Taking
// the value to 15 significant digits first moves it by less than 5e-6 units
// of the last decimal (the scaled value is below 1e9), and the scaling by
// less than 1e-7; so wherever the scaled value is more than 1e-5 away from
// a tie, both ways round to the same count. Returns false where only the
// exact way can tell.
bool decimal_units_fast(double value, int decimals, std::int64_t& units) {
    const double magnitude = std::fabs(value);
    const double ten_power = exact_tens[static_cast<std::size_t>(decimals)];
    const double scaled = magnitude * ten_power;
    if (!(scaled < 1e9)) return false;
    const auto whole = static_cast<std::int64_t>(scaled);
    const double rest = scaled - static_cast<double>(whole);  // exact
    // A scaled value exactly halfway (the scaling exact too) is a decimal of
    // at most ten digits, which 15 digits keep as it is: a true tie, rounded
    // away from zero. Half seconds are common.
    const bool exact_half =
        rest == 0.5 && std::fma(magnitude, ten_power, -scaled) == 0;
    if (!exact_half && !(std::fabs(rest - 0.5) > 1e-5)) return false;
    const std::int64_t count = whole + (rest >= 0.5 ? 1 : 0);
    units = value < 0 ? -count : count;
    return true;
}

}  // namespace

std::int64_t decimal_units_exact(double value, int decimals) {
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

std::int64_t decimal_units(double value, int decimals) {
    if (std::int64_t units; decimal_units_fast(value, decimals, units))
        return units;
    return decimal_units_exact(value, decimals);
}

char* units_write(char* out, std::int64_t units, number_pattern pattern) {
    if (units < 0) *out++ = '-';
    const std::uint64_t count =
        units < 0 ? 0 - static_cast<std::uint64_t>(units)
                  : static_cast<std::uint64_t>(units);
    const int digits = pattern.integer_digits;
    switch (const int fraction = pattern.fraction_digits) {
    case 0: return count_write(out, count, digits, 0, 1);
    case 1: return count_write(out, count, digits, 1, 10);
    case 2: return count_write(out, count, digits, 2, 100);
    case 3: return count_write(out, count, digits, 3, 1000);
    case 5: return count_write(out, count, digits, 5, 100000);
    default:
        return count_write(out, count, digits, fraction,
                           whole_tens[static_cast<std::size_t>(fraction)]);
    }
}

std::string number_format(double value, std::string_view pattern) {
    number_pattern parsed{0, 0};
    std::size_t i = 0;
    for (; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
        parsed.integer_digits += pattern[i] == '0';
    if (i < pattern.size() && pattern[i] == '.')
        for (++i; i < pattern.size() && pattern[i] == '0'; ++i)
            ++parsed.fraction_digits;
    char text[64];
    char* end = units_write(text, decimal_units(value, parsed.fraction_digits),
                            parsed);
    return std::string(text, end) + std::string(pattern.substr(i));
}

}  // namespace lumdat
