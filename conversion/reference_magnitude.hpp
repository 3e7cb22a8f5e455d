// The reference star's magnitude as the user typed it.
#pragma once

#include <string_view>

namespace lumdat {

// The largest reference magnitude, either sign, that a run accepts.
inline constexpr double reference_magnitude_limit = 1'000'000;

// Returns the magnitude `text` spells. Blanks (spaces, tabs) anywhere are
// ignored; what remains must be a plain decimal number: an optional sign,
// digits with at most one point, at least one digit ("+11.", ".5", "-0").
// Throws conversion_error `reference magnitude "TEXT" is not a number`, or
// `... is out of range` beyond reference_magnitude_limit.
double reference_magnitude_read(std::string_view text);

}  // namespace lumdat
