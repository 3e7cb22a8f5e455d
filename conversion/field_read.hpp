// Reading of a fixed-column text field as a decimal number.
#pragma once

#include <string_view>

namespace lumdat {

// Returns the decimal number that `text` spells, ignoring blanks (spaces and
// tabs) wherever they stand: an optional sign, digits, an optional full stop
// and fraction. Reading stops at the first character that cannot continue the
// number; a text without digits reads as 0. A number too large for a double
// reads as an infinity of its sign.
double field_read(std::string_view text);

// field_read for every text but two digits.
double field_read_other(std::string_view text);

inline double field_read(std::string_view text) {
    // Dates and times are two digits: the plainest form of all, and the
    // commonest, so it is read here without a call.
    if (text.size() == 2) {
        const unsigned tens = static_cast<unsigned char>(text[0]) - '0';
        const unsigned ones = static_cast<unsigned char>(text[1]) - '0';
        if (tens < 10 && ones < 10) return tens * 10 + ones;
    }
    return field_read_other(text);
}

}  // namespace lumdat
