// libFuzzer target: field_read, and the rounding and writing of numbers, against
// slow, plain versions.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "field_read.hpp"
#include "number_format.hpp"
#include "powers_of_ten.hpp"

namespace lumdat {
namespace {

constexpr std::array<std::string_view, 8> patterns = {
    "0000", "00", "00 ", "#.00", "#.000", "00.00000", "#0.00", "#0.000"};

// Decimals the rounding is checked with: those of the patterns.
constexpr int fraction_digits_max = 5;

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

// ---- The slow formatter ----------------------------------------------

struct pattern_parts {
    int required = 0;  // "0"s before the point
    bool point = false;
    int decimals = 0;
    std::string_view trailing;
};

pattern_parts pattern_split(std::string_view pattern) {
    pattern_parts parts;
    std::size_t i = 0;
    while (i < pattern.size() && (pattern[i] == '#' || pattern[i] == '0')) {
        if (pattern[i] == '0') ++parts.required;
        ++i;
    }
    if (i < pattern.size() && pattern[i] == '.') {
        parts.point = true;
        for (++i; i < pattern.size() && pattern[i] == '0'; ++i)
            ++parts.decimals;
    }
    parts.trailing = pattern.substr(i);
    return parts;
}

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

std::string number_format_slow(double value, std::string_view pattern) {
    const pattern_parts parts = pattern_split(pattern);
    std::string units = units_slow(value, parts.decimals);
    const bool zero = units == "0";
    const auto places = static_cast<std::size_t>(parts.decimals);
    if (units.size() < places) units.insert(0, places - units.size(), '0');
    std::string whole = units.substr(0, units.size() - places);
    const std::string fraction = units.substr(units.size() - places);
    whole.erase(0, whole.find_first_not_of('0'));  // "#" digits that are 0
    const auto required = static_cast<std::size_t>(parts.required);
    if (whole.size() < required) whole.insert(0, required - whole.size(), '0');
    std::string text;
    if (value < 0 && !zero) text += '-';
    text += whole;
    if (parts.point) text += '.' + fraction;
    text += parts.trailing;
    return text;
}

// A signed count of units as text, as units_slow writes it with its sign.
std::string count_text(std::int64_t units) {
    return std::to_string(units < 0 ? -units : units);
}

void number_check(double value) {
    // The report patterns are asked to write no other values.
    if (!std::isfinite(value) || std::fabs(value) > number_limit) return;
    for (std::string_view pattern : patterns) {
        const pattern_parts parts = pattern_split(pattern);
        char text[64];
        const std::string got =
            std::string(text, units_write(text, decimal_units(value, parts.decimals),
                                          {parts.required, parts.decimals})) +
            std::string(parts.trailing);
        const std::string expected = number_format_slow(value, pattern);
        if (got != expected)
            violation_report("number_format differs", value, pattern, got,
                             expected);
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

// The next value to check: the bytes as a double, or a value on or near a
// rounding tie of the patterns (k + 1/2 units of the last kept decimal, or
// of the fifteenth significant digit), or a short binary fraction, which
// hits ties exactly.
double value_next(byte_source& source) {
    const unsigned mode = source.byte() % 4;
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

}  // namespace
}  // namespace lumdat

// Reads the input as a text with field_read, and as a series of values that
// every number pattern writes; traps when a result differs from the slow
// version's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    lumdat::field_read_check(
        std::string_view(reinterpret_cast<const char*>(data), size));
    lumdat::byte_source source(data, size);
    while (!source.empty()) lumdat::number_check(lumdat::value_next(source));
    return 0;
}
