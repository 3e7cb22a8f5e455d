// Reading of a fixed-column text field as a decimal number.
#include "conversion/field_read.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "conversion/powers_of_ten.hpp"

namespace lumdat {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number's characters with blanks and sign dropped, for the C library's
// conversion: digits, a point, digits.
std::string digits_gather(std::string_view text) {
    std::string digits;
    bool sign_allowed = true;
    bool point_seen = false;
    for (char c : text) {
        if (is_blank(c)) continue;
        if ((c == '-' || c == '+') && sign_allowed) {
            sign_allowed = false;
            continue;
        }
        sign_allowed = false;
        if (c == '.' && !point_seen) {
            point_seen = true;
        } else if (!is_digit(c)) {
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

// The plain form that nearly every field has: blanks, an optional minus,
// at most nine digits with an optional point among them, blanks. Sets
// `value` and returns true for such a text.
bool plain_read(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    const bool minus = p != end && *p == '-';
    p += minus;
    std::uint32_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; p != end && is_digit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
    if (p != end && *p == '.') {
        const char* const point = ++p;
        for (; p != end && is_digit(*p); ++p)
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
        fraction = static_cast<int>(p - point);
        digits += fraction;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end || digits > 9) return false;
    // Exact operands, so one division rounds correctly.
    if (digits == 0) {
        value = 0.0;  // no number: no sign either
        return true;
    }
    value = mantissa / exact_tens[fraction];
    if (minus) value = -value;
    return true;
}

}  // namespace

double field_read(std::string_view text) {
    if (double value; plain_read(text, value)) return value;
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
        } else if (is_blank(c)) {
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

bool is_plain_decimal(std::string_view text) {
    bool sign_allowed = true;
    bool point_seen = false;
    bool digit_seen = false;
    for (const char c : text) {
        if (is_blank(c)) continue;
        if ((c == '+' || c == '-') && sign_allowed) {
            sign_allowed = false;
        } else if (c == '.' && !point_seen) {
            point_seen = true;
            sign_allowed = false;
        } else if (is_digit(c)) {
            digit_seen = true;
            sign_allowed = false;
        } else {
            return false;
        }
    }
    return digit_seen;
}

std::string_view blanks_trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool is_same_in_any_case(std::string_view text, std::string_view known) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (text.size() != known.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lower(known[i])) return false;
    return true;
}

std::vector<std::string_view> comma_fields_split(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = text.find(',');
        fields.push_back(blanks_trim(text.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace lumdat
