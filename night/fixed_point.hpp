// Writing of numbers given as a whole count of units of their last decimal.
#pragma once

#include <cstdint>

namespace lumdat {

// Writes the number `units` units of 10^-decimals (0 to 9 decimals),
// negative when `negative` is set, at `out`: a minus unless it is zero, at
// least one digit before the point, no point without decimals ("-9.10",
// "0.5", "12"). Returns the end; the number takes at most 22 characters.
// `units` is below 2^63.
char* fixed_point_write(char* out, bool negative, std::uint64_t units,
                        int decimals);

}  // namespace lumdat
