// Writing of numbers given as a whole count of units of their last decimal.
#include "fixed_point.hpp"

#include <cstring>

#include "number_format.hpp"

namespace lumdat {

char* fixed_point_write(char* out, bool negative, std::uint64_t units,
                        int decimals) {
    if (negative && units != 0) *out++ = '-';
    // The text is made from its last digit back, two digits at a time, to
    // end at text + 24; then 24 characters are copied whatever its length.
    char text[48];
    char* const end = text + 24;
    char* first = end;
    int fraction = decimals;
    for (; fraction >= 2; fraction -= 2, units /= 100) {
        first -= 2;
        std::memcpy(first, &digit_pairs[2 * (units % 100)], 2);
    }
    if (fraction == 1) {
        *--first = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0) *--first = '.';
    for (; units >= 100; units /= 100) {
        first -= 2;
        std::memcpy(first, &digit_pairs[2 * (units % 100)], 2);
    }
    if (units >= 10) {
        first -= 2;
        std::memcpy(first, &digit_pairs[2 * units], 2);
    } else {
        *--first = static_cast<char>('0' + units);
    }
    std::memcpy(out, first, 24);
    return out + (end - first);
}

}  // namespace lumdat
