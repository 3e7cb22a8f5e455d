// Writing of numbers given as a whole count of units of their last decimal.
#include "fixed_point.hpp"

#include <cstring>

#include "number_format.hpp"

namespace lumdat {
namespace {

// Puts the digits of `value` before `end`, two at a time from the last, at
// least `count` of them (zeros first); returns where they begin. 32-bit
// division is the quicker, and the numbers written are mostly small.
char* digits_before(char* end, std::uint32_t value, int count) {
    for (; value >= 100 || count > 2; value /= 100, count -= 2) {
        end -= 2;
        std::memcpy(end, &digit_pairs[2 * (value % 100)], 2);
    }
    if (value >= 10 || count == 2) {
        end -= 2;
        std::memcpy(end, &digit_pairs[2 * value], 2);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

}  // namespace

char* fixed_point_write(char* out, bool negative, std::uint64_t units,
                        int decimals) {
    if (negative && units != 0) *out++ = '-';
    // The text is made from its end back, to end at text + 24; then 24
    // characters are copied whatever its length.
    char text[48];
    char* const end = text + 24;
    char* first = end;
    std::uint64_t whole = units;
    if (decimals > 0) {
        const std::uint64_t scale = whole_tens[static_cast<std::size_t>(decimals)];
        whole = units / scale;
        first = digits_before(first, static_cast<std::uint32_t>(units % scale), decimals);
        *--first = '.';
    }
    // A whole part of more than nine digits, in two pieces.
    if (whole >= 1000000000) {
        first = digits_before(first, static_cast<std::uint32_t>(whole % 1000000000), 9);
        whole /= 1000000000;
        if (whole >= 1000000000) {
            first = digits_before(first, static_cast<std::uint32_t>(whole % 1000000000), 9);
            whole /= 1000000000;
        }
    }
    first = digits_before(first, static_cast<std::uint32_t>(whole), 1);
    std::memcpy(out, first, 24);
    return out + (end - first);
}

}  // namespace lumdat
