// Writing of numbers given as a whole count of units of their last decimal.
#include "fixed_point.hpp"

#include "number_format.hpp"
#include "powers_of_ten.hpp"

namespace lumdat {
namespace {

// The digits of `value` (below 10^8), at least one; returns the end.
char* whole_put(char* out, std::uint32_t value) {
    if (value < 100) {
        if (value >= 10) return pair_put(out, value);
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 10000) return pair_put(whole_put(out, value / 100), value % 100);
    const std::uint32_t low = value % 10000;
    out = whole_put(out, value / 10000);
    return pair_put(pair_put(out, low / 100), low % 100);
}

// The point and `decimals` digits of `fraction` (below 10^decimals).
template <int decimals>
char* fraction_put(char* out, std::uint32_t fraction) {
    *out++ = '.';
    if constexpr (decimals % 2 == 1) {
        constexpr std::uint32_t rest = static_cast<std::uint32_t>(whole_tens[decimals - 1]);
        *out++ = static_cast<char>('0' + fraction / rest);
        fraction %= rest;
    }
    for (int left = decimals / 2 * 2; left > 0; left -= 2) {
        const auto unit = static_cast<std::uint32_t>(whole_tens[static_cast<std::size_t>(left - 2)]);
        out = pair_put(out, fraction / unit % 100);
    }
    return out;
}

// `units` with `decimals` decimals, when its whole part is below 10^8.
template <int decimals>
char* decimals_put(char* out, std::uint64_t units) {
    constexpr std::uint64_t unit = whole_tens[decimals];
    const std::uint64_t whole = units / unit;
    if (whole >= 100000000) return nullptr;
    out = whole_put(out, static_cast<std::uint32_t>(whole));
    if constexpr (decimals == 0) return out;
    else return fraction_put<decimals>(out, static_cast<std::uint32_t>(units % unit));
}

}  // namespace

char* fixed_point_write(char* out, bool negative, std::uint64_t units,
                        int decimals) {
    // The usual numbers (a Julian Date, a magnitude, a place in the
    // picture) are written directly; any other by units_write.
    char* const start = out;
    if (negative && units != 0) *out++ = '-';
    char* end = nullptr;
    switch (decimals) {
    case 0: end = decimals_put<0>(out, units); break;
    case 1: end = decimals_put<1>(out, units); break;
    case 2: end = decimals_put<2>(out, units); break;
    case 3: end = decimals_put<3>(out, units); break;
    case 5: end = decimals_put<5>(out, units); break;
    default: break;
    }
    if (end != nullptr) return end;
    const auto count = static_cast<std::int64_t>(units);
    return units_write(start, negative ? -count : count, {1, decimals});
}

}  // namespace lumdat
