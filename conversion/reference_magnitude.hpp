// The reference star's magnitude as the user typed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"

namespace lumdat {

// The largest reference magnitude, either sign, that a run accepts.
inline constexpr double reference_magnitude_limit = 1'000'000;

// A reference magnitude as a run takes it.
struct reference_magnitude {
    double value = 10.0;
    // The same as a count of thousandths, when the double stands for one:
    // at most three decimals. Ordinary lines are then worked out in whole
    // numbers.
    std::optional<std::int64_t> thousandths = 10'000;
};

// Returns the magnitude `text` spells. Blanks (spaces, tabs) anywhere are
// ignored; what remains must be a plain decimal number: an optional sign,
// digits with at most one point, at least one digit ("+11.", ".5", "-0").
// Otherwise adds why to `refusals` (not a number, or out of range beyond
// reference_magnitude_limit) and returns none.
std::optional<reference_magnitude> reference_magnitude_read(std::string_view text,
                                                           std::vector<failure>& refusals);

}  // namespace lumdat
