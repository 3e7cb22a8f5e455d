// The powers of ten that reading and writing numbers scale by exactly.
#pragma once

#include <array>
#include <cstdint>

namespace lumdat {

// 10^0 to 10^22: every power of ten a double holds exactly.
inline constexpr std::array<double, 23> exact_tens = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^0 to 10^19: every power of ten a 64-bit count holds.
inline constexpr std::array<std::uint64_t, 20> whole_tens = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

}  // namespace lumdat
