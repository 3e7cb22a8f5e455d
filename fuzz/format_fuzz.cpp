// libFuzzer target: field_read, and the rounding and writing of numbers by
// every pattern of the reports and the night (decimal_units, units_write,
// digits_count), against slow, plain versions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "conversion/field_read.hpp"
#include "conversion/number_format.hpp"
#include "conversion/powers_of_ten.hpp"

namespace lumdat {
namespace {

// Text shown with its unprintable bytes escaped.
std::string text_show(std::string_view text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

// Stops the run, so that libFuzzer keeps the input that got here.
[[noreturn]] void violation_report(const char* what, double value,
                                   std::string_view context,
                                   std::string_view got,
                                   std::string_view expected) {
    std::fprintf(stderr,
                 "format_fuzz: %s\n  value %a (%.17g)\n  with \"%s\"\n"
                 "  got      \"%s\"\n  expected \"%s\"\n",
                 what, value, value, text_show(context).c_str(),
                 text_show(got).c_str(), text_show(expected).c_str());
    std::fflush(stderr);
    __builtin_trap();
}

// ---- The slow reader -------------------------------------------------

double field_read_slow(std::string_view text) {
    std::string packed;
    for (char c : text)
        if (c != ' ' && c != '\t') packed += c;
    // The longest prefix of the form [+-]digits[.digits].
    std::size_t end = 0;
    std::size_t digit_count = 0;
    auto digit = [&](std::size_t i) {
        return i < packed.size() && packed[i] >= '0' && packed[i] <= '9';
    };
    if (end < packed.size() && (packed[end] == '+' || packed[end] == '-'))
        ++end;
    for (; digit(end); ++end) ++digit_count;
    if (end < packed.size() && packed[end] == '.')
        for (++end; digit(end); ++end) ++digit_count;
    if (digit_count == 0) return 0.0;
    packed.resize(end);
    // strtod rounds correctly and gives HUGE_VAL when the number is too large.
    return std::strtod(packed.c_str(), nullptr);
}

void field_read_check(std::string_view text) {
    const double got = field_read(text);
    const double expected = field_read_slow(text);
    if (std::memcmp(&got, &expected, sizeof got) != 0) {
        char got_text[64], expected_text[64];
        std::snprintf(got_text, sizeof got_text, "%a", got);
        std::snprintf(expected_text, sizeof expected_text, "%a", expected);
        violation_report("field_read differs from strtod", got, text, got_text,
                         expected_text);
    }
}

// ---- The slow writer ------------------------------------------------

// A pattern and who writes with it, for the messages.
struct named_pattern {
    const char* name;
    number_pattern pattern;
};

// Every pattern lumdat2std writes with: the reports' and the night's (the
// summary's times, magnitudes and sky dates, the picture's places and axis
// labels, the AAVSO report's Julian Dates, magnitudes and MERR).
constexpr std::array<named_pattern, 11> patterns = {{
    {"four_digits (years)", four_digits},
    {"two_digits (months, days, times)", two_digits},
    {"std_magnitude_2", std_magnitude_2},
    {"std_magnitude_3", std_magnitude_3},
    {"ut_day_pattern", ut_day_pattern},
    {"vsnet_magnitude_2 (and the night's {1, 2})", vsnet_magnitude_2},
    {"vsnet_magnitude_3 (and the night's {1, 3})", vsnet_magnitude_3},
    {"{1, 0}: whole places of the picture, axis labels", {1, 0}},
    {"{1, 1}: tenths of the picture, axis labels, seconds", {1, 1}},
    {"{1, 5}: Julian Dates, axis labels", {1, 5}},
    {"{1, 6}: the summary's sky dates and the minimum", {1, 6}},
}};

// Decimals the rounding is checked with: those decimal_units takes.
constexpr int fraction_digits_max = 5;

// |value| taken to 15 significant digits by printf, then rounded half away
// from zero to `decimals` places by hand: the digits of the whole number of
// 10^-decimals units, without leading zeros ("0" for zero).
std::string units_slow(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    // text is "d.<14 digits>e+x" or "...e-x": mantissa digits, power of ten.
    const std::string mantissa =
        std::string(1, text[0]) + std::string(text + 2, 14);
    const int exponent = std::atoi(text + 17);
    const int before_point = exponent + 1;
    std::string whole, fraction;
    if (before_point <= 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-before_point), '0') +
                   mantissa;
    } else if (before_point >= 15) {
        whole = mantissa +
                std::string(static_cast<std::size_t>(before_point - 15), '0');
    } else {
        whole = mantissa.substr(0, static_cast<std::size_t>(before_point));
        fraction = mantissa.substr(static_cast<std::size_t>(before_point));
    }
    const auto places = static_cast<std::size_t>(decimals);
    if (fraction.size() < places + 1) fraction.resize(places + 1, '0');
    std::string units = whole + fraction.substr(0, places);
    if (fraction[places] >= '5') {
        std::size_t i = units.size();
        for (; i > 0 && units[i - 1] == '9'; --i) units[i - 1] = '0';
        if (i == 0)
            units.insert(units.begin(), '1');
        else
            ++units[i - 1];
    }
    const std::size_t first = units.find_first_not_of('0');
    return first == std::string::npos ? "0" : units.substr(first);
}

// The digits of a count of units (without leading zeros, "0" for zero) laid
// out by `pattern`: "-" when `negative` and not zero, the digits before the
// point filled with zeros to the pattern's count, the point and the decimals.
std::string units_layout_slow(bool negative, std::string units, number_pattern pattern) {
    const bool zero = units == "0";
    const auto places = static_cast<std::size_t>(pattern.fraction_digits);
    if (units.size() < places) units.insert(0, places - units.size(), '0');
    std::string whole = units.substr(0, units.size() - places);
    const std::string fraction = units.substr(units.size() - places);
    whole.erase(0, whole.find_first_not_of('0'));  // "#" digits that are 0
    const auto required = static_cast<std::size_t>(pattern.integer_digits);
    if (whole.size() < required) whole.insert(0, required - whole.size(), '0');
    std::string text;
    if (negative && !zero) text += '-';
    text += whole;
    if (places > 0) text += '.' + fraction;
    return text;
}

// The size of a count without its sign, INT64_MIN included.
std::uint64_t count_magnitude(std::int64_t units) {
    return units < 0 ? 0 - static_cast<std::uint64_t>(units)
                     : static_cast<std::uint64_t>(units);
}

// The pattern and the count a check writes, for its message.
std::string count_context(const named_pattern& p, std::int64_t units) {
    return std::string(p.name) + ", count " + std::to_string(units);
}

// Returns what units_write wrote of `units` by `p`, and checks that it
// wrote at most 22 characters and nothing past its end.
std::string units_written(std::int64_t units, const named_pattern& p, double value) {
    constexpr char untouched = '\x7f';
    char text[64];
    std::memset(text, untouched, sizeof text);
    char* const end = units_write(text, units, p.pattern);
    const std::string got(text, static_cast<std::size_t>(end - text));
    if (end - text > 22 ||
        std::count(end, text + sizeof text, untouched) != text + sizeof text - end)
        violation_report("units_write wrote more than 22 characters, or past its end",
                         value, count_context(p, units), got, "");
    return got;
}

// A signed count of units as text, as units_slow writes it with its sign.
std::string count_text(std::int64_t units) {
    return std::to_string(count_magnitude(units));
}

// Checks the rounding of `value` to each count of decimals, and the writing
// of it by each pattern that takes as many, against the slow ones.
void number_check(double value) {
    // The report patterns are asked to write no other values.
    if (!std::isfinite(value) || std::fabs(value) > number_limit) return;
    for (const named_pattern& p : patterns) {
        const int decimals = p.pattern.fraction_digits;
        if (decimals > fraction_digits_max) continue;
        const std::int64_t units = decimal_units(value, decimals);
        const std::string got = units_written(units, p, value);
        const std::string expected =
            units_layout_slow(value < 0, units_slow(value, decimals), p.pattern);
        if (got != expected)
            violation_report("units_write of decimal_units differs", value,
                             count_context(p, units), got, expected);
    }
    for (int fraction = 0; fraction <= fraction_digits_max; ++fraction) {
        const std::string expected = units_slow(value, fraction);
        const std::string context =
            "fraction digits " + std::to_string(fraction);
        // The rounding against the slow one, with the value's sign unless
        // the count is zero.
        const std::int64_t units = decimal_units(value, fraction);
        if (count_text(units) != expected)
            violation_report("decimal_units differs", value, context,
                             count_text(units), expected);
        if (units != 0 && (units < 0) != (value < 0))
            violation_report("the rounding's sign differs", value, context,
                             std::to_string(units), expected);
    }
}

// Checks the writing of the count `units` by every pattern, and its digit
// count, against the slow ones: the night writes counts it rounded itself
// (tenths of a pixel, millionths of a day, thousandths of a magnitude).
void count_check(std::int64_t units) {
    const std::uint64_t magnitude = count_magnitude(units);
    const std::string digits = std::to_string(magnitude);
    const double value = static_cast<double>(units);
    if (digits_count(magnitude) != (magnitude == 0 ? 0 : static_cast<int>(digits.size())))
        violation_report("digits_count differs", value, "count " + std::to_string(units),
                         std::to_string(digits_count(magnitude)), digits);
    for (const named_pattern& p : patterns) {
        const std::string got = units_written(units, p, value);
        const std::string expected = units_layout_slow(units < 0, digits, p.pattern);
        if (got != expected)
            violation_report("units_write differs", value, count_context(p, units), got,
                             expected);
    }
}

// ---- Values from the bytes ---------------------------------------------

// The input read as a stream of bytes, zeros past its end.
class byte_source {
public:
    byte_source(const std::uint8_t* data, std::size_t size)
        : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0u; }
    std::uint64_t word() {
        std::uint64_t w = 0;
        for (int i = 0; i < 8; ++i) w = (w << 8) | byte();
        return w;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// `value` moved by `steps` units in the last place.
double ulps_move(double value, int steps) {
    const double toward = steps < 0 ? -HUGE_VAL : HUGE_VAL;
    for (int i = 0; i < std::abs(steps); ++i)
        value = std::nextafter(value, toward);
    return value;
}

// The next value to check, by `mode` (0 to 3): the bytes as a double, or a
// value on or near a rounding tie of the patterns (k + 1/2 units of the
// last kept decimal, or of the fifteenth significant digit), or a short
// binary fraction, which hits ties exactly.
double value_next(unsigned mode, byte_source& source) {
    switch (mode) {
    case 0: {
        const std::uint64_t bits = source.word();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 1: {
        const unsigned digit_count = 1 + source.byte() % 17;
        const std::uint64_t k = source.word() % whole_tens[digit_count];
        const unsigned places = source.byte() % 10;  // 0 to 9 decimals kept
        const unsigned move = source.byte();
        double value = static_cast<double>(k * 10 + 5) /
                       static_cast<double>(whole_tens[places + 1]);
        value = ulps_move(value, static_cast<int>(move % 9) - 4);
        return (move & 0x80) ? -value : value;
    }
    case 2: {
        const std::uint64_t k = source.word() % (1u << 24);
        const int power = static_cast<int>(source.byte() % 90) - 70;
        const double value = std::ldexp(static_cast<double>(k), power);
        return (source.byte() & 1) ? -value : value;
    }
    default: {
        const unsigned digit_count = 1 + source.byte() % 17;
        const std::uint64_t k = source.word() % whole_tens[digit_count];
        const unsigned places = source.byte() % 23;  // exact powers of ten
        const unsigned move = source.byte();
        double value = static_cast<double>(k) / std::pow(10.0, places);
        value = ulps_move(value, static_cast<int>(move % 9) - 4);
        return (move & 0x80) ? -value : value;
    }
    }
}

// The next count to write: the bytes as a count, or one beside a power of
// ten, where units_write changes the width of the digits before the point.
std::int64_t count_next(byte_source& source) {
    const unsigned mode = source.byte();
    if (mode & 1) return static_cast<std::int64_t>(source.word());
    // 10^0 to 10^18, and within 2 of it.
    const auto power = static_cast<std::int64_t>(whole_tens[source.byte() % 19]);
    const std::int64_t count = power + static_cast<std::int64_t>((mode >> 1) % 5) - 2;
    return (mode & 0x80) ? -count : count;
}

// Runs the check the bytes ask for next: a value, or a count.
void check_next(byte_source& source) {
    const unsigned mode = source.byte() % 5;
    if (mode == 4)
        count_check(count_next(source));
    else
        number_check(value_next(mode, source));
}

}  // namespace
}  // namespace lumdat

// Reads the input as a text with field_read, and as a series of values and
// counts that every number pattern writes; traps when a result differs from
// the slow version's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    lumdat::field_read_check(
        std::string_view(reinterpret_cast<const char*>(data), size));
    lumdat::byte_source source(data, size);
    while (!source.empty()) lumdat::check_next(source);
    return 0;
}
