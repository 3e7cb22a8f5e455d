// Reading of a fixed-column text field as a decimal number.
#include "field_read.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace lumdat {
namespace {

bool blank_is(char c) { return c == ' ' || c == '\t'; }
bool digit_is(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> exact_tens = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double field_read(std::string_view text) {
    // Gather the number with its blanks dropped: sign, digits, point, digits.
    // Short numbers (the input's fields) also build an exact integer mantissa
    // on the way, so that the common case needs no text conversion.
    std::string buffer;
    bool negative = false;
    bool sign_seen = false;
    bool point_seen = false;
    bool any_digit = false;
    std::uint64_t mantissa = 0;
    int significant = 0;   // digits in mantissa, leading zeros not counted
    int fraction = 0;      // digits after the point held in mantissa
    bool exact = true;     // mantissa and fraction describe the number
    std::size_t gathered = 0;

    for (char c : text) {
        if (blank_is(c)) continue;
        if ((c == '-' || c == '+') && !sign_seen && !any_digit && !point_seen) {
            sign_seen = true;
            negative = c == '-';
            continue;
        }
        sign_seen = true;
        if (c == '.' && !point_seen) {
            point_seen = true;
            buffer += '.';
            continue;
        }
        if (!digit_is(c)) break;
        any_digit = true;
        buffer += c;
        ++gathered;
        if (mantissa != 0 || c != '0') ++significant;
        if (significant > 15) exact = false;
        if (exact) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (point_seen) ++fraction;
        }
    }
    if (!any_digit) return 0.0;

    double value = 0.0;
    if (exact && fraction < static_cast<int>(exact_tens.size())) {
        // Both operands are exact, so one division rounds correctly.
        value = static_cast<double>(mantissa) / exact_tens[fraction];
    } else {
        const char* first = buffer.data();
        const char* last = first + buffer.size();
        auto [end, ec] = std::from_chars(first, last, value,
                                         std::chars_format::fixed);
        (void)end;
        if (ec == std::errc::result_out_of_range) {
            // Too many digits before the point, or a fraction too fine to
            // tell from zero: decide which.
            bool nonzero_before_point = false;
            for (const char* p = first; p != last && *p != '.'; ++p)
                if (*p != '0') nonzero_before_point = true;
            value = nonzero_before_point
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
        }
    }
    return negative ? -value : value;
}

}  // namespace lumdat
