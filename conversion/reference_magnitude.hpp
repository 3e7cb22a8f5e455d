// The reference star's magnitude as the user typed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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
// Throws conversion_error `reference magnitude "TEXT" is not a number`, or
// `... is out of range` beyond reference_magnitude_limit.
reference_magnitude reference_magnitude_read(std::string_view text);

}  // namespace lumdat
