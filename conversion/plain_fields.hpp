// Readers of the fields of a line as the photometry program writes them,
// at their fixed places; a field of any other shape is left to the general
// readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumdat {

// The two digits at `text` as a number, or -1 when they are not digits.
inline int two_digits_read(const char* text) {
    const unsigned tens = static_cast<unsigned char>(text[0]) - unsigned{'0'};
    const unsigned ones = static_cast<unsigned char>(text[1]) - unsigned{'0'};
    if (tens > 9 || ones > 9) return -1;
    return static_cast<int>(tens * 10 + ones);
}

// The magnitude field `width` wide at `text` as a count of units of its
// last decimal, when it has the shape the photometry program writes:
// blanks, an optional minus, digits, the point, the layout's `decimals`
// decimals, blanks. False for any other text, and for a minus zero.
template <std::size_t width, int decimals>
[[gnu::always_inline]] inline bool magnitude_units_read(const char* text,
                                                        std::int64_t& value) {
    std::size_t end = width;
    while (end > decimals + 1 && text[end - 1] == ' ') --end;
    const std::size_t point = end - 1 - decimals;
    std::int64_t fraction = 0;
    bool plain = text[point] == '.';
    for (std::size_t i = point + 1; i < end; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        plain = plain && digit < 10;
        fraction = fraction * 10 + digit;
    }
    std::size_t i = point;
    std::int64_t integer = 0, scale = 1;
    while (i > 0 && static_cast<unsigned char>(text[i - 1] - '0') < 10) {
        integer += (text[i - 1] - '0') * scale;
        scale *= 10;
        --i;
    }
    const bool minus = i > 0 && text[i - 1] == '-';
    i -= minus;
    while (i > 0 && text[i - 1] == ' ') --i;
    // A minus zero is left to the general readers: the conversion keeps its
    // sign.
    if (!plain || scale == 1 || i != 0 || (minus && integer == 0 && fraction == 0))
        return false;
    value = integer * (decimals == 2 ? 100 : 1000) + fraction;
    if (minus) value = -value;
    return true;
}

}  // namespace lumdat
