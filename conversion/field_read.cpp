// Reading of a fixed-column text field as a decimal number.
#include "field_read.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace lumdat {
namespace {

bool blank_is(char c) { return c == ' ' || c == '\t'; }
bool digit_is(char c) { return c >= '0' && c <= '9'; }

// The number's characters with blanks and sign dropped, for the C library's
// conversion: digits, a point, digits.
std::string digits_gather(std::string_view text) {
    std::string digits;
    bool sign_allowed = true;
    bool point_seen = false;
    for (char c : text) {
        if (blank_is(c)) continue;
        if ((c == '-' || c == '+') && sign_allowed) {
            sign_allowed = false;
            continue;
        }
        sign_allowed = false;
        if (c == '.' && !point_seen) {
            point_seen = true;
        } else if (!digit_is(c)) {
            break;
        }
        digits += c;
    }
    return digits;
}

// Converts digits_gather's text, which holds at least one digit.
double digits_convert(const std::string& digits) {
    double value = 0.0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (std::from_chars(first, last, value, std::chars_format::fixed).ec ==
        std::errc::result_out_of_range) {
        // Too many digits before the point, or a fraction too fine to tell
        // from zero: decide which.
        bool nonzero_before_point = false;
        for (const char* p = first; p != last && *p != '.'; ++p)
            if (*p != '0') nonzero_before_point = true;
        value = nonzero_before_point ? std::numeric_limits<double>::infinity()
                                     : 0.0;
    }
    return value;
}

}  // namespace

double field_read_general(std::string_view text) {
    bool negative = false;
    bool sign_allowed = true;
    bool point_seen = false;
    bool any_digit = false;
    std::uint64_t mantissa = 0;
    int significant = 0;  // digits in mantissa, leading zeros not counted
    int fraction = 0;     // digits after the point
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit < 10) {
            any_digit = true;
            sign_allowed = false;
            significant += (mantissa | digit) != 0;
            mantissa = mantissa * 10 + digit;
            fraction += point_seen;
            if (significant > 15) break;
        } else if (blank_is(c)) {
            continue;
        } else if (c == '.' && !point_seen) {
            point_seen = true;
            sign_allowed = false;
        } else if ((c == '-' || c == '+') && sign_allowed) {
            sign_allowed = false;
            negative = c == '-';
        } else {
            break;
        }
    }
    if (!any_digit) return 0.0;

    double value;
    if (significant <= 15 && fraction < static_cast<int>(exact_tens.size())) {
        // Both operands are exact, so one division rounds correctly.
        value = static_cast<double>(mantissa) /
                exact_tens[static_cast<std::size_t>(fraction)];
    } else {
        value = digits_convert(digits_gather(text));
    }
    return negative ? -value : value;
}

}  // namespace lumdat
