// Reading of a fixed-column text field as a decimal number.
#pragma once

#include <cstdint>
#include <string_view>

#include "powers_of_ten.hpp"

namespace lumdat {

// Returns the decimal number that `text` spells, ignoring blanks (spaces and
// tabs) wherever they stand: an optional sign, digits, an optional full stop
// and fraction. Reading stops at the first character that cannot continue the
// number; a text without digits reads as 0. A number too large for a double
// reads as an infinity of its sign.
inline double field_read(std::string_view text);

// field_read for every form, blanks anywhere, either sign; field_read
// hands the texts its plain forms do not cover to this.
double field_read_general(std::string_view text);

// Inline, since this is most of reading a line: the fields' widths are
// constants where they are read, and their texts take the plain forms.
[[gnu::always_inline]] inline double field_read(std::string_view text) {
    // Dates and times are two digits, exposures three: read as they stand.
    if (text.size() == 2 || text.size() == 3) {
        unsigned value = 0;
        bool plain = true;
        for (const char c : text) {
            const unsigned digit =
                static_cast<unsigned char>(c) - unsigned{'0'};
            plain = plain && digit < 10;
            value = value * 10 + digit;
        }
        if (plain) return value;
    }
    // Magnitudes: blanks, an optional minus, digits, an optional point and
    // digits, blanks. Anything else goes the general way.
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    const bool minus = p != end && *p == '-';
    p += minus;
    std::uint32_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
    if (p != end && *p == '.') {
        const char* const point = ++p;
        for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
        fraction = static_cast<int>(p - point);
        digits += fraction;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end || digits > 9) return field_read_general(text);
    if (digits == 0) return 0.0;
    // Exact operands, so one division rounds correctly.
    const double value =
        mantissa / exact_tens[static_cast<std::size_t>(fraction)];
    return minus ? -value : value;
}

}  // namespace lumdat
